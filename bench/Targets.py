#!/usr/bin/env python3
"""Prints the performance targets with what this run measured, as one Markdown table, from
the summaries StatusComparison.py and CheckComparison.py wrote.

    bench/Targets.py --status status.json --check check.json
"""

import argparse
import json


def row(target, measured, holds):
    verdict = "not measured" if holds is None else "yes" if holds else "**no**"
    print("| %s | %s | %s |" % (target, measured, verdict))


def status_rows(status):
    ten = status.get("10000")
    if ten is None:
        row("status of 10,000 peers: ours at least 8× faster than jq", "(10,000 peers not run)", None)
        row("status of 10,000 peers: ours at least 2× faster than python3", "(10,000 peers not run)", None)
    else:
        wall = ten["wallSeconds"]
        for program, least in (("jq", 8), ("python3", 2)):
            mapped = wall[program] / wall["ours"]
            copied = wall[program] / wall["ours (copied)"]
            row("status of 10,000 peers: ours at least %d× faster than %s" % (least, program),
                "%.1f× (file copied first: %.1f×)" % (mapped, copied), mapped >= least)
    hundred = status.get("100000")
    if ten is None or hundred is None:
        row("status: 100,000 peers within 12× of 10,000", "(100,000 peers not run)", None)
    else:
        growth = hundred["wallSeconds"]["ours"] / ten["wallSeconds"]["ours"]
        copied = hundred["wallSeconds"]["ours (copied)"] / ten["wallSeconds"]["ours (copied)"]
        row("status: 100,000 peers within 12× of 10,000", "%.1f× (file copied first: %.1f×)" % (growth, copied),
            growth <= 12)


def check_rows(check):
    target = check["target"]
    for kind, label in (("first check (empty caches)", "first check"), ("steady check", "steady check")):
        figures = check["checks"].get(kind)
        if figures is None:
            row("%s within %.2f× of its tools alone" % (label, target), "(not run)", None)
            continue
        row("%s within %.2f× of its tools alone (median of %d pairs)" % (label, target, figures["pairs"]),
            "%.3f× (%.1f ms against %.1f ms)" % (figures["ratio"], figures["ours"]["wallMs"],
                                                 figures["baseline"]["wallMs"]),
            figures["ratio"] <= target)
    row("text flags create no QApplication and need no display",
        "--print-menu ran without a display and with no usable Qt platform"
        if check["textFlagsNeedNoGui"] else "--print-menu needed a Qt platform",
        check["textFlagsNeedNoGui"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--status", required=True, help="written by StatusComparison.py --summary")
    parser.add_argument("--check", required=True, help="written by CheckComparison.py --summary")
    arguments = parser.parse_args()
    with open(arguments.status) as file:
        status = json.load(file)
    with open(arguments.check) as file:
        check = json.load(file)
    print("| target | measured in this run | holds |")
    print("|---|---|---|")
    status_rows(status)
    check_rows(check)


if __name__ == "__main__":
    main()
