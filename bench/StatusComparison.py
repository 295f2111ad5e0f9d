#!/usr/bin/env python3
"""Times reading the relay list of large Tailscale status documents: our reader against jq
and against Python's json module, on the same files, in one run.

For each size a status is generated (bench/StatusGenerator.py, fixed seed; kept between
runs), all three programs print its relay list and the lists must be equal byte for byte,
then each is timed as a whole process, the three taking turns: start, read the file, parse it,
select and sort the relays, print them. The same work is also timed in process for our
reader and for Python (json.loads plus the selection, the file already in memory), which
leaves out start-up and the file read. Prints one Markdown table.

    bench/StatusComparison.py --status-benchmark build/release/bench/StatusBenchmark
"""

import argparse
import hashlib
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "StatusGenerator.py")
JQ_PROGRAM = os.path.join(HERE, "relays.jq")
PY_PROGRAM = os.path.join(HERE, "relays.py")
SEED = 20250601

EDGE_CASES = os.path.join(HERE, "status-edge-cases.json")

# (warm-up runs, timed runs) per size for the whole-process timing. The big files get
# fewer: one jq run takes seconds there, the spread is small against the time, and the
# check that the relay lists agree has already brought the file into the page cache.
RUNS = {0: (1, 20), 100: (1, 20), 1_000: (1, 15), 10_000: (1, 10), 100_000: (0, 3)}
IN_PROCESS_RUNS = {0: 1001, 100: 201, 1_000: 51, 10_000: 11, 100_000: 3}


def log(message):
    print(message, file=sys.stderr, flush=True)


def status_file(folder, peers):
    """The generated status for `peers`, made again only when the generator changed."""
    with open(GENERATOR, "rb") as file:
        stamp = hashlib.sha256(file.read() + str(SEED).encode()).hexdigest()
    path = os.path.join(folder, "status-%d.json" % peers)
    stamp_path = path + ".stamp"
    if os.path.exists(path) and os.path.exists(stamp_path):
        with open(stamp_path) as file:
            if file.read() == stamp:
                return path
    log("generating %s" % path)
    subprocess.run([sys.executable, GENERATOR, "--peers", str(peers), "--seed", str(SEED),
                    "--output", path], check=True)
    with open(stamp_path, "w") as file:
        file.write(stamp)
    return path


def commands(ours, path):
    return {
        "ours": [ours, "--relays", path],
        "ours (copied)": [ours, "--relays-copied", path],
        "ours (piped)": [ours, "--relays-piped", path],
        "jq": ["jq", "-r", "-f", JQ_PROGRAM, path],
        "python3": [sys.executable, PY_PROGRAM, path],
    }


def check_same_relays(ours, path):
    outputs = {name: subprocess.run(command, check=True, capture_output=True).stdout
               for name, command in commands(ours, path).items()}
    if len(set(outputs.values())) != 1:
        raise SystemExit("the relay lists differ for %s: %s" % (
            path, {name: hashlib.sha256(out).hexdigest()[:12] for name, out in outputs.items()}))
    return outputs["ours"].count(b"\n")


def run_once(command):
    """Wall and CPU (user + system) seconds of one run of `command`, its output dropped."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit("%s failed with status %d" % (shlex.join(command), child.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def whole_process(ours, path, warmup, runs):
    """Median wall and median CPU seconds per program. The programs take turns, run by
    run, so that a change in the machine's load falls on all three alike."""
    named = commands(ours, path)
    samples = {name: [] for name in named}
    for round_number in range(warmup + runs):
        for name, command in named.items():
            wall, cpu = run_once(command)
            if round_number >= warmup:
                samples[name].append((wall, cpu))
    return {name: (statistics.median(wall for wall, _ in runs_of),
                   statistics.median(cpu for _, cpu in runs_of))
            for name, runs_of in samples.items()}


def in_process(ours, path, runs):
    mine = subprocess.run([ours, "--time", str(runs), path], check=True, capture_output=True,
                          text=True).stdout.split()
    python = subprocess.run([sys.executable, PY_PROGRAM, "--time", str(runs), path],
                            check=True, capture_output=True, text=True).stdout.split()
    return float(mine[0]), float(python[0]), float(mine[2])


def milliseconds(seconds):
    value = seconds * 1000
    return "%.3f" % value if value < 1 else "%.1f" % value if value < 10_000 else "%.0f" % value


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--status-benchmark", required=True, help="the StatusBenchmark program")
    parser.add_argument("--folder", default=None,
                        help="where generated statuses are kept (default: beside the program)")
    parser.add_argument("--sizes", default="0,100,1000,10000,100000",
                        help="peer counts; 0 is a status with no peers, the start-up cost")
    parser.add_argument("--summary", help="also write the median times to this JSON file")
    arguments = parser.parse_args()

    ours = os.path.abspath(arguments.status_benchmark)
    folder = arguments.folder or os.path.join(os.path.dirname(ours), "status")
    os.makedirs(folder, exist_ok=True)
    if not shutil.which("jq"):
        raise SystemExit("jq is needed (scripts/setup installs it)")

    # The same selection, names, key expiry times and order on the unusual inputs too.
    check_same_relays(ours, EDGE_CASES)
    log("edge cases: the same relays from all of them")
    rows = {}
    for peers in (int(size) for size in arguments.sizes.split(",")):
        path = status_file(folder, peers)
        relays = check_same_relays(ours, path)
        log("%d peers: %d relays, the same from all of them; timing" % (peers, relays))
        times = whole_process(ours, path, *RUNS.get(peers, (1, 5)))
        mine, python, file_read = in_process(ours, path, IN_PROCESS_RUNS.get(peers, 5))
        rows[peers] = {"bytes": os.path.getsize(path), "relays": relays, "times": times,
                       "in": (mine, python), "file": file_read}

    programs = ("ours", "ours (copied)", "ours (piped)", "jq", "python3")
    print("| peers | file MB | relays | ours ms | ours (copied) ms | ours (piped) ms | jq ms "
          "| python3 ms | jq ÷ ours | python3 ÷ ours | jq ÷ ours (copied) "
          "| python3 ÷ ours (copied) | ours in-process ms | python3 in-process ms "
          "| python3 ÷ ours in-process |")
    print("|" + "---:|" * 15)

    def cell(times):
        return "%s (%s)" % (milliseconds(times[0]), milliseconds(times[1]))

    for peers, row in rows.items():
        t = row["times"]
        mine, python = row["in"]
        print("| %s | %.1f | %d | %s | %.1f× | %.1f× | %.1f× | %.1f× | %s | %s | %.1f× |" % (
            format(peers, ","), row["bytes"] / 1e6, row["relays"],
            " | ".join(cell(t[name]) for name in programs),
            t["jq"][0] / t["ours"][0], t["python3"][0] / t["ours"][0],
            t["jq"][0] / t["ours (copied)"][0], t["python3"][0] / t["ours (copied)"][0],
            milliseconds(mine), milliseconds(python), python / mine))
    if 10_000 in rows and 100_000 in rows:
        small, large = rows[10_000], rows[100_000]

        def growth(name):
            wall = large["times"][name][0] / small["times"][name][0]
            cpu = large["times"][name][1] / small["times"][name][1]
            return "%.1f× (%.1f×)" % (wall, cpu)

        print("| growth 100,000 ÷ 10,000 | %.1f× | | %s | | | | | %.1f× | %.1f× | |" % (
            large["bytes"] / small["bytes"], " | ".join(growth(name) for name in programs),
            large["in"][0] / small["in"][0], large["in"][1] / small["in"][1]))
    print()
    print("Whole process: median wall time (median CPU time, user + system, in brackets) of "
          "runs in turns: start, read the file, parse, select and sort the relays, print them. "
          "ours maps the file; ours (copied) first copies it into a fresh buffer, as python3 "
          "does; ours (piped) has cat print it through the command runner, as the collector "
          "reads the status, under the status's output limit. Ratios compare wall times. In process: median of repeated runs on text "
          "already in memory (ours: TailscaleParser::read + relays; python3: json.loads + the "
          "same selection)%s." % (
              "; copying the 10,000-peer file into memory took ours %s ms more" %
              milliseconds(rows[10_000]["file"]) if 10_000 in rows else ""))
    print("python3 is %s." % sys.executable)
    if arguments.summary:
        with open(arguments.summary, "w") as file:
            json.dump({str(peers): {"wallSeconds": {name: row["times"][name][0] for name in programs},
                                    "inProcessSeconds": row["in"][0]}
                       for peers, row in rows.items()}, file, indent=1)


if __name__ == "__main__":
    main()
