#!/usr/bin/env python3
"""Prints the performance targets with what this run measured, as one Markdown table, from
the summaries StatusComparison.py, CheckComparison.py and, when given, AppComparison.py and
PulseCost.py (over D-Bus) wrote.

    bench/Targets.py --status status.json --check check.json [--app app.json --pulse pulse.json]
"""

import argparse
import json
import statistics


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
    loaded = check.get("loaded")
    if loaded is not None:
        toolkit = sorted({name for objects in loaded.values() for name in objects
                          if name.startswith("libQt")})
        row("text flags load no Qt library (--version, --print-menu)",
            "loaded: " + (", ".join(toolkit) if toolkit else "none of Qt's (%d objects in all)"
                          % len(set(loaded["--print-menu"]) | set(loaded["--version"]))),
            not toolkit)
    ratios = check.get("ratios", {})
    ours = ratios.get("ours")
    if ours:
        targets = check["targets"]
        before = ratios.get("before")

        def earlier(key, form):
            return "; before: " + form % before[key] if before else ""

        row("whole --print-menu within %.2f× a shell script that runs the same tools"
            % targets["menuToShell"],
            "%.2f×%s" % (ours["menuToShell"], earlier("menuToShell", "%.2f×")),
            ours["menuToShell"] <= targets["menuToShell"])
        row("--version within %.0f× a C++ hello world" % targets["versionToHello"],
            "%.2f×%s" % (ours["versionToHello"], earlier("versionToHello", "%.2f×")),
            ours["versionToHello"] <= targets["versionToHello"])
        row("--version peaks at %.0f MB of resident memory at most"
            % (targets["versionPeakBytes"] / 1e6),
            "%.1f MB (largest %.1f MB)%s" % (
                ours["versionPeakKiB"] * 1024 / 1e6, ours["versionPeakMaxKiB"] * 1024 / 1e6,
                "; before: %.1f MB" % (before["versionPeakKiB"] * 1024 / 1e6) if before else ""),
            ours["versionPeakMaxKiB"] * 1024 <= targets["versionPeakBytes"])


def app_rows(app, pulse):
    targets = app["targets"]
    start = app.get("start")
    if start:
        for key, label, target in (
                ("registeredRatio", "application registered with the panel within %.2f× of the bare tray program", targets["registered"]),
                ("appliedRatio", "first check applied within %.2f× of bare registered + one command-line check", targets["applied"]),
                ("pssRatio", "memory (PSS) after the first check within %.2f× of the bare tray program", targets["pss"])):
            value = statistics.median(start[key])
            row(label % target, "%.2f× (median of %d rounds)" % (value, start["rounds"]), value <= target)
    day = app.get("day")
    if day:
        samples = day["samples"]
        # Growth is judged from the first hour on, once caches and the toolkit have settled.
        settled = [s for s in samples if s["checks"] >= 60] or samples
        growth = settled[-1]["memory"]["Pss"] - settled[0]["memory"]["Pss"]
        heap = settled[-1]["memory"]["heapInUseKiB"] - settled[0]["memory"]["heapInUseKiB"]
        row("no memory growth over a simulated day of %d checks" % day["checks"],
            "PSS %+d KiB, heap in use %+.0f KiB from check %d to %d" % (
                growth, heap, settled[0]["checks"], settled[-1]["checks"]),
            growth <= 256 and heap <= 256)
    xembed = app.get("xembed")
    if xembed:
        value = statistics.median(xembed["pssRatio"])
        earlier = ("; before: %.2f×" % statistics.median(xembed["beforePssRatio"])
                   if "beforePssRatio" in xembed else "")
        row("on an XEmbed tray, memory (PSS) after the first check within %.2f× of the bare "
            "tray program" % targets["pss"],
            "%.2f× (median of %d rounds)%s" % (value, xembed["rounds"], earlier),
            value <= targets["pss"])
    rest = app.get("rest")
    if rest:
        app_switches = statistics.median(r["between"]["app"]["switches"] for r in rest)
        bare_switches = statistics.median(r["between"]["bare"]["switches"] for r in rest)
        row("between checks, no more wakeups than the bare tray program",
            "%.1f against %.1f context switches a minute" % (app_switches, bare_switches),
            app_switches <= bare_switches + 1)
    pairs = app.get("pairs")
    if pairs:
        value = pairs["ratio"]["median"]
        row("one check in the application within %.2f× of the command-line check" % targets["check"],
            "%.3f× (median of %d pairs)" % (value, pairs["pairs"]), value <= targets["check"])
    guide = app.get("guide")
    if guide:
        unchanged = guide["unchanged"]
        row("guide refreshes with nothing changed neither rebuild nor repaint the column",
            "%d paint events, %d widgets created in %d refreshes" % (
                unchanged["paints"], unchanged["widgetsCreated"], guide["refreshes"]),
            unchanged["paints"] == 0 and unchanged["widgetsCreated"] == 0)
    if pulse:
        sent = pulse["asSent"]
        every = pulse["everyFrame"]
        row("the beat over D-Bus costs the application at most 1 % of one core (600 ms a minute)",
            "%.0f ms a minute (every frame: %.0f); still: %.1f ms" % (
                sent["beating"]["ownMs"], every["beating"]["ownMs"], sent["still"]["ownMs"]),
            sent["beating"]["ownMs"] <= 600)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--status", required=True, help="written by StatusComparison.py --summary")
    parser.add_argument("--check", required=True, help="written by CheckComparison.py --summary")
    parser.add_argument("--app", help="written by AppComparison.py --summary")
    parser.add_argument("--pulse", help="written by PulseCost.py --watcher --summary")
    arguments = parser.parse_args()
    with open(arguments.status) as file:
        status = json.load(file)
    with open(arguments.check) as file:
        check = json.load(file)
    print("| target | measured in this run | holds |")
    print("|---|---|---|")
    status_rows(status)
    check_rows(check)
    if arguments.app:
        with open(arguments.app) as file:
            app = json.load(file)
        pulse = None
        if arguments.pulse:
            with open(arguments.pulse) as file:
                pulse = json.load(file)
        app_rows(app, pulse)


if __name__ == "__main__":
    main()
