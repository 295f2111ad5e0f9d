#!/usr/bin/env python3
"""The running menu-bar application beside its floor, in one run, on a desktop of our own
(bench/PrivateDesktop.py: Xvfb, a private session bus, a panel that takes tray icons over
D-Bus and fetches what they change, as a panel does).

The floor is bench/BareTray.cpp: one tray icon with a small menu, nothing else. The
application runs on an instant copy of examples/macs/mac-mini-ready (every tool a tiny
static program that answers at once; see CheckComparison.py).

- start: from exec to the item registered with the panel, for both, and to the first check
  applied (the panel's fetch of the tool tip that no longer says "Checking…", answered by the
  application's main thread once the check has been applied), beside one command-line check
  (`doravik-check --print-menu` on the same Mac, a process of its own); resident memory
  (PSS, /proc/PID/smaps_rollup) of both after it. The three take turns, one round after the
  other, who goes first alternating.
- rest: both running side by side for two minutes; CPU time (/proc/PID/task/*/schedstat) and
  context switches (/proc/PID/task/*/status, voluntary and not) of every thread over spans
  that hold no check of the application, and over spans that hold one.
- parts: bench/AppParts.cpp, the status menu's items built and shown, and the guide's column
  built, for the largest sample, in both languages.
- xembed: the same start and memory on the older XEmbed tray instead (trayer, no watcher on
  the bus): PSS after the first check (doravik-check runs with QUELLIN_DEBUG=1, whose
  diagnostics say when its icon is docked and its first check applied), and where the
  difference to the bare program goes, mapping by mapping (/proc/PID/smaps).
- day, pairs, guide, first show: bench/AppDay.cpp (the application's logic on its real Qt
  ports with a stepped clock): memory over a simulated day of checks; each check in the
  application against the command-line check; refreshes of an open guide window with
  nothing changed; the first show of the largest guide.

    bench/AppComparison.py --build build/release [--quick] [--before PROGRAM] [--summary FILE]

With --before, another build of doravik-check (an earlier version) takes its turns beside in
start, rest and xembed, so both are measured in the same run.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
EXAMPLE = os.path.join(SOURCE, "examples", "macs", "mac-mini-ready")
sys.path.insert(0, HERE)
from PrivateDesktop import PrivateDesktop  # noqa: E402

CHECKING = ("Checking…", "点検中…")
TARGETS = {"registered": 1.2, "applied": 1.15, "pss": 1.3, "check": 1.1}


def log(message):
    print(message, file=sys.stderr, flush=True)


def median(values):
    return statistics.median(values) if values else float("nan")


def quartiles(values):
    if len(values) < 2:
        return (values[0], values[0]) if values else (float("nan"), float("nan"))
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def rollup(pid):
    """The totals of /proc/PID/smaps_rollup in KiB."""
    figures = {}
    with open("/proc/%d/smaps_rollup" % pid) as file:
        for line in file.read().splitlines()[1:]:
            key, value = line.split()[:2]
            figures[key.rstrip(":")] = int(value)
    return figures


def pss_by_object(pid):
    """PSS in KiB by what is mapped: a file's name ("(the executable)" for the program's
    own), [heap], [stack], or "anonymous"."""
    objects = {}
    name = None
    executable = os.readlink("/proc/%d/exe" % pid)
    with open("/proc/%d/smaps" % pid) as file:
        for line in file:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                path = fields[5] if len(fields) >= 6 else ""
                name = ("(the executable)" if path == executable else os.path.basename(path)
                        if path.startswith("/") else (path or "anonymous"))
            elif fields[0] == "Pss:":
                objects[name] = objects.get(name, 0) + int(fields[1])
    return objects


def threads(pid):
    """Per thread: name, CPU nanoseconds, voluntary and involuntary context switches."""
    result = {}
    folder = "/proc/%d/task" % pid
    for tid in os.listdir(folder):
        try:
            with open(os.path.join(folder, tid, "comm")) as file:
                name = file.read().strip()
            with open(os.path.join(folder, tid, "schedstat")) as file:
                cpu = int(file.read().split()[0])
            voluntary = involuntary = 0
            with open(os.path.join(folder, tid, "status")) as file:
                for line in file:
                    if line.startswith("voluntary_ctxt_switches"):
                        voluntary = int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches"):
                        involuntary = int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended meanwhile
        result[int(tid)] = (name, cpu, voluntary, involuntary)
    return result


def children_cpu_seconds(pid):
    """CPU time of the children the process has waited for (its tools)."""
    with open("/proc/%d/stat" % pid) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[13]) + int(fields[14])) / os.sysconf("SC_CLK_TCK")


def span(before, after, seconds):
    """Per minute over one span: CPU ms and context switches by thread name, and totals.
    Threads that started within the span count from zero; those that ended are lost."""
    by_name = {}
    for tid, (name, cpu, voluntary, involuntary) in after.items():
        _, cpu0, voluntary0, involuntary0 = before.get(tid, (name, 0, 0, 0))
        entry = by_name.setdefault(name, [0.0, 0, 0])
        entry[0] += (cpu - cpu0) / 1e6
        entry[1] += voluntary - voluntary0
        entry[2] += involuntary - involuntary0
    scale = 60.0 / seconds
    per_minute = {name: {"cpuMs": cpu * scale, "voluntary": voluntary * scale,
                         "involuntary": involuntary * scale}
                  for name, (cpu, voluntary, involuntary) in by_name.items()}
    return {"seconds": seconds,
            "cpuMs": sum(t["cpuMs"] for t in per_minute.values()),
            "switches": sum(t["voluntary"] + t["involuntary"] for t in per_minute.values()),
            "threads": per_minute}


class Programs:
    def __init__(self, build, work, before=None):
        self.build = build
        self.app = os.path.join(build, "app", "doravik-check")
        self.before = before
        self.bare = os.path.join(build, "bench", "bare-tray")
        self.day = os.path.join(build, "bench", "app-day")
        self.parts = os.path.join(build, "bench", "app-parts")
        self.launcher = os.path.join(build, "bench", "measured-run")
        self.watcher = os.path.join(build, "tests", "support", "status-notifier-watcher")
        self.work = work
        self.instant = os.path.join(work, "instant")
        shutil.rmtree(self.instant, ignore_errors=True)
        subprocess.run([os.path.join(build, "bench", "CheckBenchmark"), "--make", EXAMPLE,
                        os.path.join(build, "tests", "support", "instant-tool"), self.instant],
                       check=True, stderr=subprocess.DEVNULL)

    def environment(self, desktop, runtime="runtime"):
        """The desktop's environment with the instant Mac, its stored answers and folders of
        this run's own (home, runtime folder: one each for programs that run side by side,
        which would otherwise take each other for a second start)."""
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, runtime)
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        return dict(desktop.environment, HOME=home, XDG_RUNTIME_DIR=runtime,
                    XDG_CONFIG_HOME=os.path.join(self.instant, "config"),
                    QUELLIN_SYSTEM_ROOT=os.path.join(self.instant, "mac"),
                    LANG="C.UTF-8", LC_ALL="C.UTF-8")


def start_tray(desktop, command, environment, wait_applied):
    """Starts a tray program; gives (process, ms to registered, ms to applied or None)."""
    mark = desktop.mark()
    start = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    registered = desktop.wait_for(
        lambda event: event.kind == "registered" and event.pid() == process.pid, 30, mark)
    applied = None
    if wait_applied:
        shown = desktop.wait_for(
            lambda event: event.kind == "tooltip" and event.service == registered.service
            and not any(text in event.rest for text in CHECKING), 60, mark)
        applied = (shown.time - start) * 1000
    return process, (registered.time - start) * 1000, applied


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def measure_start(programs, desktop, rounds, settle):
    environment = programs.environment(desktop)
    cli_environment = {key: value for key, value in environment.items()
                       if key not in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    samples = {"bare": [], "app": [], "cli": [], "beforeApp": [], "beforeCli": []}

    def bare():
        process, registered, _ = start_tray(desktop, [programs.bare], environment, False)
        time.sleep(settle)
        samples["bare"].append({"registered": registered, "memory": rollup(process.pid)})
        stop(process)

    def app(program=programs.app, key="app"):
        process, registered, applied = start_tray(desktop, [program], environment, True)
        time.sleep(settle)
        samples[key].append({"registered": registered, "applied": applied,
                             "memory": rollup(process.pid),
                             "toolsCpuMs": children_cpu_seconds(process.pid) * 1000})
        stop(process)

    def cli(program=programs.app, key="cli"):
        result = subprocess.run([programs.launcher, program, "--print-menu"],
                                env=cli_environment, capture_output=True, text=True, check=True)
        wall, peak = result.stdout.split()
        samples[key].append({"ms": float(wall) * 1000, "peakKiB": int(peak)})

    order = [bare, app, cli]
    if programs.before:
        order += [lambda: app(programs.before, "beforeApp"), lambda: cli(programs.before, "beforeCli")]
    warm_up = 2
    for number in range(rounds + warm_up):
        for run in (order if number % 2 == 0 else list(reversed(order))):
            run()
        if number < warm_up:
            for kind in samples.values():
                kind.clear()
    pairs = list(zip(samples["bare"], samples["app"], samples["cli"]))
    result = {
        "rounds": rounds,
        "bareRegisteredMs": [b["registered"] for b, _, _ in pairs],
        "appRegisteredMs": [a["registered"] for _, a, _ in pairs],
        "appAppliedMs": [a["applied"] for _, a, _ in pairs],
        "cliMs": [c["ms"] for _, _, c in pairs],
        "registeredRatio": [a["registered"] / b["registered"] for b, a, _ in pairs],
        "appliedRatio": [a["applied"] / (b["registered"] + c["ms"]) for b, a, c in pairs],
        "bareMemory": [b["memory"] for b, _, _ in pairs],
        "appMemory": [a["memory"] for _, a, _ in pairs],
        "pssRatio": [a["memory"]["Pss"] / b["memory"]["Pss"] for b, a, _ in pairs],
        "appToolsCpuMs": [a["toolsCpuMs"] for _, a, _ in pairs],
    }
    if programs.before:
        before = list(zip(samples["bare"], samples["beforeApp"], samples["beforeCli"]))
        result["before"] = {
            "appRegisteredMs": [a["registered"] for _, a, _ in before],
            "appAppliedMs": [a["applied"] for _, a, _ in before],
            "cliMs": [c["ms"] for _, _, c in before],
            "registeredRatio": [a["registered"] / b["registered"] for b, a, _ in before],
            "appliedRatio": [a["applied"] / (b["registered"] + c["ms"]) for b, a, c in before],
            "appMemory": [a["memory"] for _, a, _ in before],
            "pssRatio": [a["memory"]["Pss"] / b["memory"]["Pss"] for b, a, _ in before],
        }
    return result


def measure_rest(programs, desktop, rounds):
    """Spans of 50 s between the application's checks (its timer fires 60 s after launch,
    within 5 %), then the next 60 s, which hold one check."""
    environment = programs.environment(desktop)
    results = []
    for _ in range(rounds):
        launched = time.monotonic()
        running = {"app": start_tray(desktop, [programs.app], environment, True)[0]}
        if programs.before:
            running["before"] = start_tray(desktop, [programs.before],
                                           programs.environment(desktop, "runtime-before"), True)[0]
        running["bare"] = start_tray(desktop, [programs.bare], environment, False)[0]

        def at(offset):
            delay = launched + offset - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            return time.monotonic(), {kind: threads(process.pid) for kind, process in running.items()}, \
                children_cpu_seconds(running["app"].pid)

        t1, first, _ = at(5)
        t2, second, tools2 = at(55)
        t3, third, tools3 = at(115)
        results.append({
            "between": {kind: span(first[kind], second[kind], t2 - t1) for kind in first},
            "withCheck": {kind: span(second[kind], third[kind], t3 - t2) for kind in first},
            "toolsCpuMsPerCheck": (tools3 - tools2) * 1000,
        })
        for process in running.values():
            stop(process)
    return results


def docked(command, environment, diagnostics):
    """Starts a tray program on the XEmbed desktop and gives it two seconds. doravik-check
    (`diagnostics`) runs with QUELLIN_DEBUG=1 and is waited for until it says that its icon
    is shown and its first check applied."""
    process = subprocess.Popen(command, env=dict(environment, QUELLIN_DEBUG="1") if diagnostics
                               else environment, stdout=subprocess.PIPE if diagnostics
                               else subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
    if not diagnostics:
        time.sleep(2)
        return process
    said = []
    for line in process.stdout:  # the diagnostics come 2 s after the start
        said.append(line.strip())
        if line.startswith("overall="):
            break
    if not said or not said[0].startswith("status item visible=true") or said[-1] == "overall=none":
        stop(process)
        raise SystemExit("%s did not dock into the XEmbed tray with a check applied: %s" % (
            command[0], " / ".join(said)))
    return process


def measure_xembed(programs, work, rounds, settle):
    """Memory after the first check on an XEmbed tray: the bare tray program, the application
    and, when given, the earlier build, in turns."""
    kinds = [("bare", programs.bare, False), ("app", programs.app, True)]
    if programs.before:
        kinds.append(("before", programs.before, True))
    samples = {kind: [] for kind, _, _ in kinds}
    with PrivateDesktop(None, os.path.join(work, "xembed"), xembed=True) as desktop:
        environment = programs.environment(desktop)
        warm_up = 1
        for number in range(rounds + warm_up):
            for kind, program, diagnostics in (kinds if number % 2 == 0 else list(reversed(kinds))):
                process = docked([program], environment, diagnostics)
                time.sleep(settle)
                memory = rollup(process.pid)
                memory["objects"] = pss_by_object(process.pid)
                stop(process)
                if number >= warm_up:
                    samples[kind].append(memory)
    result = {"rounds": rounds, "memory": samples,
              "pssRatio": [a["Pss"] / b["Pss"] for b, a in zip(samples["bare"], samples["app"])]}
    if programs.before:
        result["beforePssRatio"] = [a["Pss"] / b["Pss"]
                                    for b, a in zip(samples["bare"], samples["before"])]
    return result


def app_day(programs, desktop, arguments):
    result = subprocess.run([programs.day] + arguments, env=programs.environment(desktop),
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("app-day %s failed: %s" % (" ".join(arguments), result.stderr[-2000:]))
    return json.loads(result.stdout.strip().splitlines()[-1])


def app_parts(programs, desktop, rounds):
    result = subprocess.run([programs.parts, "--rounds", str(rounds)],
                            env=programs.environment(desktop), capture_output=True, text=True,
                            check=True)
    return json.loads(result.stdout)


def first_shows(programs, desktop, rounds):
    kinds = [["--first-show", "largest", "--lang", "en"], ["--first-show", "largest", "--lang", "ja"],
             ["--first-show", "empty"]]
    shows = {}
    for number in range(rounds + 1):
        for kind in (kinds if number % 2 == 0 else list(reversed(kinds))):
            shown = app_day(programs, desktop, kind)
            if number > 0:  # the first round warms the file caches
                key = "%s %s" % (shown["window"], shown["lang"]) if shown["window"] != "empty" else "empty"
                shows.setdefault(key, []).append(shown)
    return shows


def ms(value):
    return "%.1f" % value


def spread(values, unit=""):
    low, high = quartiles(values)
    return "%s%s [%s–%s]" % (ms(median(values)), unit, ms(low), ms(high))


def ratio(values):
    low, high = quartiles(values)
    return "%.2f× [%.2f–%.2f]" % (median(values), low, high)


def mib(kib):
    return "%.1f" % (kib / 1024)


MEMORY_ROWS = (("Pss", "PSS"), ("Rss", "RSS"), ("Pss_Anon", "PSS anonymous"),
               ("Pss_File", "PSS file-backed"), ("Private_Dirty", "private dirty"))


def print_start(start):
    before = start.get("before")
    if before:
        print("| | bare tray | doravik-check | ratio (median of rounds) | before: doravik-check "
              "| before: ratio | target |")
        print("|---|---:|---:|---:|---:|---:|---|")
    else:
        print("| | bare tray | doravik-check | ratio (median of rounds) | target |")
        print("|---|---:|---:|---:|---|")

    def beside(values, ratios):
        return " %s | %s |" % (values, ratios) if before else ""

    print("| exec → registered with the panel, ms | %s | %s | %s |%s ≤ %.2f× |" % (
        spread(start["bareRegisteredMs"]), spread(start["appRegisteredMs"]),
        ratio(start["registeredRatio"]),
        beside(spread(before["appRegisteredMs"]), ratio(before["registeredRatio"])) if before else "",
        TARGETS["registered"]))
    print("| exec → first check applied, ms (against bare registered + `--print-menu` %s ms%s) "
          "| | %s | %s |%s ≤ %.2f× |" % (
              ms(median(start["cliMs"])),
              "; before: %s ms" % ms(median(before["cliMs"])) if before else "",
              spread(start["appAppliedMs"]), ratio(start["appliedRatio"]),
              beside(spread(before["appAppliedMs"]), ratio(before["appliedRatio"])) if before else "",
              TARGETS["applied"]))
    for key, label in MEMORY_ROWS:
        bare = [m.get(key, 0) for m in start["bareMemory"]]
        app = [m.get(key, 0) for m in start["appMemory"]]
        earlier = [m.get(key, 0) for m in before["appMemory"]] if before else []
        line = "| %s after the first check, MiB | %s | %s |" % (label, mib(median(bare)), mib(median(app)))
        if key == "Pss":
            line += " %s |%s ≤ %.2f× |" % (
                ratio(start["pssRatio"]),
                beside(mib(median(earlier)), ratio(before["pssRatio"])) if before else "",
                TARGETS["pss"])
        else:
            line += " %.2f× |%s |" % (median(app) / median(bare), beside(
                mib(median(earlier)), "%.2f×" % (median(earlier) / median(bare))) if before else "")
        print(line)
    print()
    print("%d rounds after 2 of warm-up; in each the bare tray program, the application and "
          "`doravik-check --print-menu` (through measured-run, without display or bus) run one "
          "after the other, the order reversed every round. Ratios are medians of the rounds' "
          "own ratios [quartiles]; memory is read %s s after the event." % (
              start["rounds"], "1.5"))


PROGRAM_LABELS = {"bare": "bare tray", "app": "doravik-check", "before": "before: doravik-check"}


def print_rest(rest):
    print("| span | program | CPU ms per minute | context switches per minute | by thread "
          "(switches per minute) |")
    print("|---|---|---:|---:|---|")
    for which, label in (("between", "between checks"), ("withCheck", "with one check")):
        for kind in [k for k in ("bare", "app", "before") if k in rest[0][which]]:
            spans = [round_[which][kind] for round_ in rest]
            threads_ = {}
            for one in spans:
                for name, figures in one["threads"].items():
                    threads_.setdefault(name, []).append(
                        figures["voluntary"] + figures["involuntary"])
            detail = ", ".join("%s %.1f" % (name, median(values))
                               for name, values in sorted(threads_.items()))
            print("| %s | %s | %s | %s | %s |" % (
                label, PROGRAM_LABELS[kind],
                " / ".join(ms(s["cpuMs"]) for s in spans),
                " / ".join("%.1f" % s["switches"] for s in spans), detail))
    print()
    print("Each figure per round (%d rounds), the programs running side by side: \"between "
          "checks\" is 5–55 s after launch, \"with one check\" 55–115 s (the check timer fires "
          "60 s after launch). CPU from /proc/PID/task/*/schedstat; the tools a check starts "
          "are not in it (%s ms of CPU per check, from the process's waited-for children)." % (
              len(rest), " / ".join(ms(r["toolsCpuMsPerCheck"]) for r in rest)))


def print_xembed(xembed):
    memory = xembed["memory"]
    kinds = [kind for kind in ("bare", "app", "before") if kind in memory]
    print("| after the first check, MiB | %s | doravik-check ÷ bare |%s" % (
        " | ".join(PROGRAM_LABELS[kind] for kind in kinds),
        " before ÷ bare |" if "before" in memory else ""))
    print("|---|%s---:|%s" % ("---:|" * len(kinds), "---:|" if "before" in memory else ""))
    for key, label in MEMORY_ROWS:
        medians = {kind: median([m.get(key, 0) for m in memory[kind]]) for kind in kinds}
        if key == "Pss":
            ratios = " %s |" % ratio(xembed["pssRatio"])
            if "before" in memory:
                ratios += " %s |" % ratio(xembed["beforePssRatio"])
        else:
            ratios = "".join(" %.2f× |" % (medians[kind] / medians["bare"])
                             for kind in kinds if kind != "bare")
        print("| %s | %s |%s" % (label, " | ".join(mib(medians[kind]) for kind in kinds), ratios))
    print()
    print("%d rounds after 1 of warm-up on Xvfb with trayer as the tray (XEmbed; no watcher on "
          "the bus), the programs in turns, the order reversed every round; memory read %s s "
          "after the icon was docked and (doravik-check) the first check applied. Target: PSS "
          "≤ %.2f× the bare program's." % (xembed["rounds"], "1.5", TARGETS["pss"]))
    print()
    names = set()
    for kind in kinds:
        for sample in memory[kind]:
            names.update(sample["objects"])
    by_object = {name: {kind: median([s["objects"].get(name, 0) for s in memory[kind]])
                        for kind in kinds} for name in names}
    differences = sorted(by_object.items(), key=lambda item: -abs(item[1]["app"] - item[1]["bare"]))
    print("| mapped object | %s | doravik-check − bare, KiB |" % " | ".join(
        PROGRAM_LABELS[kind] + ", KiB" for kind in kinds))
    print("|---|%s---:|" % ("---:|" * len(kinds)))
    shown = 0
    for name, figures in differences:
        if shown == 14:
            break
        shown += 1
        print("| %s | %s | %+.0f |" % (name, " | ".join("%.0f" % figures[kind] for kind in kinds),
                                       figures["app"] - figures["bare"]))
    rest = differences[shown:]
    print("| %d others | %s | %+.0f |" % (
        len(rest), " | ".join("%.0f" % sum(f[kind] for _, f in rest) for kind in kinds),
        sum(f["app"] - f["bare"] for _, f in rest)))
    print()
    print("PSS by mapped object (/proc/PID/smaps), medians of the rounds, the largest "
          "differences first.")


def print_day(day):
    samples = day["samples"]
    print("| checks | PSS MiB | RSS MiB | PSS anonymous MiB | heap in use MiB | heap held MiB |")
    print("|---:|---:|---:|---:|---:|---:|")
    for sample in samples:
        memory = sample["memory"]
        print("| %d | %s | %s | %s | %.2f | %.2f |" % (
            sample["checks"], mib(memory["Pss"]), mib(memory["Rss"]), mib(memory["Pss_Anon"]),
            memory["heapInUseKiB"] / 1024, memory["heapHeldKiB"] / 1024))
    trimmed = day["afterTrim"]
    print("| after malloc_trim | %s | %s | %s | %.2f | %.2f |" % (
        mib(trimmed["Pss"]), mib(trimmed["Rss"]), mib(trimmed["Pss_Anon"]),
        trimmed["heapInUseKiB"] / 1024, trimmed["heapHeldKiB"] / 1024))
    print()
    print("%d checks in %.0f s through the check loop (app-day --day): per check %s ms from the "
          "timer to applied, %s ms of this process's CPU (medians [quartiles])." % (
              day["checks"], day["seconds"], spread_of(day["appliedMs"]), spread_of(day["cpuMs"])))


def spread_of(figures):
    return "%s [%s–%s]" % (ms(figures["median"]), ms(figures["quartiles"][0]),
                           ms(figures["quartiles"][1]))


def print_pairs(pairs):
    print("| check | wall ms | CPU ms (all threads) |")
    print("|---|---:|---:|")
    print("| in the application: timer → worker's snapshot → apply, menu | %s | %s |" % (
        spread_of(pairs["appMs"]), spread_of(pairs["appCpuMs"])))
    print("| the command-line check: snapshot + menu text | %s | %s |" % (
        spread_of(pairs["cliMs"]), spread_of(pairs["cliCpuMs"])))
    print("| ratio, median of pairs | %.3f× [%.3f–%.3f] | target ≤ %.2f× |" % (
        pairs["ratio"]["median"], pairs["ratio"]["quartiles"][0], pairs["ratio"]["quartiles"][1],
        TARGETS["check"]))
    print()
    print("%d pairs in one process (app-day --pairs), taking turns, each pair at the same "
          "simulated minute with caches of its own that have seen the same minutes." % pairs["pairs"])


def micro(figures):
    """Milliseconds as microseconds: median [quartiles]."""
    low, high = figures["quartiles"]
    return "%.1f [%.1f–%.1f]" % (figures["median"] * 1000, low * 1000, high * 1000)


def print_parts(parts):
    print("| | en | ja |")
    print("|---|---:|---:|")
    rows = (("menu items built from the report (MenuBuilder), µs", "menuBuildMs"),
            ("status menu filled from empty, µs", "menuFillMs"),
            ("status menu shown again, the time changed, µs", "menuOneLineMs"),
            ("status menu shown again, nothing changed, µs", "menuSameMs"),
            ("guide column built for the largest guide, not shown, µs", "columnBuildMs"))
    for label, key in rows:
        print("| %s | %s | %s |" % (label, micro(parts["en"][key]), micro(parts["ja"][key])))
    print()
    print("Medians of %d rounds in one process (app-parts) on the desktop's display: the sample "
          "with the most menu items (%d in English, %d in Japanese; the time changes %d of them) "
          "and the sample with the longest guide." % (
              parts["rounds"], parts["en"]["menuItems"], parts["ja"]["menuItems"],
              parts["en"]["menuItemsChangedByTheTime"]))


def print_guide(guide, shows):
    unchanged = guide["unchanged"]
    changed = guide["afterOneChange"]
    print("| | paint events in the guide window | widgets created in it | status menu: actions "
          "added or removed / changed |")
    print("|---|---:|---:|---:|")
    print("| %d refreshes, nothing changed (%d within the same minute) | %d | %d | %d / %d |" % (
        guide["refreshes"], guide["refreshesWithinTheMinute"], unchanged["paints"],
        unchanged["widgetsCreated"], unchanged["menuActions"], unchanged.get("menuChanges", 0)))
    print("| then one answer that changes the guide (the counting's control) | %d | %d | %d / %d |" % (
        changed["paints"], changed["widgetsCreated"], changed["menuActions"],
        changed.get("menuChanges", 0)))
    print()
    print("A refresh with the guide open: %s ms from the timer to applied, %s ms CPU." % (
        spread_of(guide["appliedMs"]), spread_of(guide["cpuMs"])))
    print()
    print("| first show | ms from show() to the column painted | CPU ms | widgets | paint events |")
    print("|---|---:|---:|---:|---:|")
    for key, runs in shows.items():
        label = "empty window, one label" if key == "empty" else "largest guide (\"%s\"), %s" % (
            runs[0]["sample"], key.split()[1])
        print("| %s | %s | %s | %d | %d |" % (
            label, spread([r["ms"] for r in runs]), spread([r["cpuMs"] for r in runs]),
            runs[0]["widgets"], runs[0]["paints"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the release build folder")
    parser.add_argument("--quick", action="store_true", help="fewer rounds, a shorter day")
    parser.add_argument("--before", help="an earlier build of doravik-check to measure beside")
    parser.add_argument("--only", default="start,rest,xembed,day,pairs,parts,guide,show",
                        help="which parts to run, separated by commas")
    parser.add_argument("--summary", help="also write the figures to this JSON file")
    arguments = parser.parse_args()
    parts = set(arguments.only.split(","))
    quick = arguments.quick
    build = os.path.abspath(arguments.build)

    work = tempfile.mkdtemp(prefix="app-comparison-")
    summary = {"targets": TARGETS}
    try:
        programs = Programs(build, work, arguments.before and os.path.abspath(arguments.before))
        with PrivateDesktop(programs.watcher, os.path.join(work, "desktop")) as desktop:
            if "start" in parts:
                log("start and memory: bare tray, doravik-check, --print-menu in turns")
                summary["start"] = measure_start(programs, desktop, 6 if quick else 15, 1.5)
            if "rest" in parts:
                log("at rest: both side by side for two minutes a round")
                summary["rest"] = measure_rest(programs, desktop, 1 if quick else 2)
            if "xembed" in parts:
                log("memory on an XEmbed tray: bare tray, doravik-check in turns")
                summary["xembed"] = measure_xembed(programs, work, 4 if quick else 10, 1.5)
            if "day" in parts:
                log("a simulated day through the check loop")
                summary["day"] = app_day(programs, desktop, ["--day", "240" if quick else "1440"])
            if "pairs" in parts:
                log("each check in the application against the command-line check")
                summary["pairs"] = app_day(programs, desktop, ["--pairs", "60" if quick else "300"])
            if "parts" in parts:
                log("the status menu and the guide's column alone")
                summary["parts"] = app_parts(programs, desktop, 20 if quick else 100)
            if "guide" in parts:
                log("the guide window: refreshes with nothing changed")
                summary["guide"] = app_day(programs, desktop, ["--guide", "20" if quick else "40"])
            if "show" in parts:
                log("the guide window's first show")
                summary["shows"] = first_shows(programs, desktop, 3 if quick else 8)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    if "start" in summary:
        print("### Start and memory, beside the bare tray program")
        print()
        print_start(summary["start"])
        print()
    if "rest" in summary:
        print("### At rest")
        print()
        print_rest(summary["rest"])
        print()
    if "xembed" in summary:
        print("### Memory on an XEmbed tray, beside the bare tray program")
        print()
        print_xembed(summary["xembed"])
        print()
    if "day" in summary:
        print("### Memory over a simulated day")
        print()
        print_day(summary["day"])
        print()
    if "pairs" in summary:
        print("### One check inside the application")
        print()
        print_pairs(summary["pairs"])
        print()
    if "parts" in summary:
        print("### The status menu and the guide's column alone")
        print()
        print_parts(summary["parts"])
        print()
    if "guide" in summary and "shows" in summary:
        print("### The guide window")
        print()
        print_guide(summary["guide"], summary["shows"])
        print()
    if arguments.summary:
        with open(arguments.summary, "w") as file:
            json.dump(summary, file, indent=1)


if __name__ == "__main__":
    main()
