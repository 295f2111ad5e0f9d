#!/usr/bin/env python3
"""Times one whole check against the tools it runs, and the command-line process against
the smallest programs, in one run. Prints one Markdown table for each.

The check: bench/CheckBenchmark on an instant copy of examples/macs/mac-mini-ready (every
tool a tiny static program that answers at once), against a baseline that starts and reads
the same tool runs and does nothing else; both kinds of check (the first of a process, with
empty caches, and a steady one, with the relay's path and the updates listing remembered);
then the steady check again on Macs with more Tailscale peers and more processes.

The processes: `doravik-check --print-menu` on the instant Mac beside the shell baseline (a
plain POSIX script that makes the same tool runs, `CheckBenchmark --script`),
`doravik-check --version` (the same program without a check), a C++ "hello world" and a bare
Qt program that only creates its application object and leaves its event loop at once,
started in turns by this script through a small static launcher; wall time and peak
resident memory of each, and which shared objects the text flags load (LD_DEBUG=libs).

    bench/CheckComparison.py --build build/release [--before PROGRAM]

With --before, an earlier build of doravik-check takes its turns beside (its --print-menu
and --version), so both are measured in the same run.
"""

import argparse
import ipaddress
import json
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
EXAMPLE = os.path.join(SOURCE, "examples", "macs", "mac-mini-ready")
sys.path.insert(0, HERE)
import StatusComparison  # noqa: E402  (the generated statuses are shared with it)

TAILSCALE_STATUS = "Applications/Tailscale.app/Contents/MacOS/Tailscale@status_--json"
PROCESS_LIST = "bin/ps@-axo_comm"
# A process list of the size a Mac in daily use shows (several hundred lines).
REAL_MAC_PROCESSES = 600
TARGET = 1.15
# A whole --print-menu against the shell baseline; --version against the hello world, and its
# peak resident memory in bytes.
MENU_TARGET = 1.15
VERSION_TARGET = 3.0
VERSION_PEAK_BYTES = 6_000_000
# glibc returns large freed blocks to the system and every first touch of a page is costly
# here, so large outputs cost page faults on both sides. With these settings (inherited by
# the baseline program too) freed memory is kept for reuse, which leaves the work alone.
KEEP_MEMORY = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=134217728"


def log(message):
    print(message, file=sys.stderr, flush=True)


def make_mac(program, tool, folder):
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([program, "--make", EXAMPLE, tool, folder], check=True)


def home_networks(mac):
    with open(os.path.join(mac, "platform.json")) as file:
        platform = json.load(file)
    networks = []
    for interface in platform.get("interfaces", []):
        address = ipaddress.ip_address(interface["address"])
        if address.version == 4 and not address.is_loopback:
            networks.append(ipaddress.ip_network("%s/%s" % (address, interface["netmask"]), strict=False))
    return networks


def with_peers(base, folder, status_folder, peers):
    """A copy of the instant Mac whose Tailscale status also lists `peers` generated peers.
    Peers that route one of the Mac's own networks are left out, so the home relay (and the
    tool runs of a check) stay those of the example."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base, folder, symlinks=True)
    with open(StatusComparison.status_file(status_folder, peers)) as file:
        generated = json.load(file)["Peer"]
    home = home_networks(os.path.join(folder, "mac"))
    path = os.path.join(folder, "mac", TAILSCALE_STATUS)
    with open(path) as file:
        status = json.load(file)

    def routes_home(peer):
        for route in peer.get("PrimaryRoutes") or []:
            network = ipaddress.ip_network(route, strict=False)
            if network.version == 4 and any(network.overlaps(own) for own in home):
                return True
        return False

    status["Peer"].update({key: peer for key, peer in generated.items() if not routes_home(peer)})
    with open(path, "w") as file:
        json.dump(status, file, indent=2, ensure_ascii=False)
    return os.path.getsize(path)


def with_processes(base, folder, processes):
    """A copy of the instant Mac whose process list has `processes` lines: the example's,
    then system daemons and XPC services with paths of a realistic length."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base, folder, symlinks=True)
    path = os.path.join(folder, "mac", PROCESS_LIST)
    with open(path) as file:
        lines = file.read().splitlines()
    index = 0
    while len(lines) - 1 < processes:
        lines.append("/System/Library/PrivateFrameworks/Filler%d.framework/Versions/A/XPCServices/"
                     "com.apple.filler%d.xpc/Contents/MacOS/com.apple.filler%d" % (index % 40, index, index))
        index += 1
    with open(path, "w") as file:
        file.write("\n".join(lines) + "\n")


def measure(program, folder, pairs, warm_up, only=None, environment=None):
    command = [program, "--pairs", str(pairs), "--warm-up", str(warm_up)]
    command += ["--only", only] if only else []
    output = subprocess.run(command + [folder], check=True, capture_output=True, text=True,
                            env=environment).stdout
    return {row["kind"]: row for row in map(json.loads, output.splitlines())}


def run_once(launcher, command, environment):
    """Wall seconds and peak resident memory (KiB) of one run, as the small launcher saw
    them; its output dropped."""
    result = subprocess.run([launcher] + command, env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s failed with status %d" % (" ".join(command), result.returncode))
    wall, peak = result.stdout.split()
    return float(wall), int(peak)


def loaded_objects(command, environment, folder):
    """The shared objects the dynamic loader loaded into the processes of one run of
    `command` (LD_DEBUG=libs), by file name."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(command, env=dict(environment, LD_DEBUG="libs",
                                     LD_DEBUG_OUTPUT=os.path.join(folder, "ld")),
                   check=True, capture_output=True)
    objects = set()
    for name in os.listdir(folder):
        with open(os.path.join(folder, name)) as file:
            for line in file:
                if "calling init: " in line:
                    objects.add(os.path.basename(line.split("calling init: ", 1)[1].strip()))
    return objects


def processes(build, base, rounds, before=None):
    # No display of any kind: the text flags must not need one.
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    check_environment = dict(environment, QUELLIN_SYSTEM_ROOT=os.path.join(base, "mac"),
                             XDG_CONFIG_HOME=os.path.join(base, "config"), HOME=base)
    ours = os.path.join(build, "app", "doravik-check")
    launcher = os.path.join(build, "bench", "measured-run")
    script = os.path.join(base, "shell-baseline.sh")
    with open(script, "w") as file:
        subprocess.run([os.path.join(build, "bench", "CheckBenchmark"), "--script", base],
                       stdout=file, check=True)
    os.chmod(script, 0o755)
    programs = {
        "doravik-check --print-menu": ([ours, "--print-menu"], check_environment),
        "shell baseline (the same tool runs)": ([script], check_environment),
        "doravik-check --version": ([ours, "--version"], check_environment),
        "C++ hello world": ([os.path.join(build, "bench", "hello-world")], environment),
    }
    if before:
        programs["before: doravik-check --print-menu"] = ([before, "--print-menu"], check_environment)
        programs["before: doravik-check --version"] = ([before, "--version"], check_environment)
    bare_qt = os.path.join(build, "bench", "bare-qt")
    if os.path.exists(bare_qt):
        programs["bare Qt (QCoreApplication)"] = ([bare_qt], environment)

    menu = subprocess.run([ours, "--print-menu"], env=check_environment, check=True,
                          capture_output=True, text=True).stdout
    if not menu.strip():
        raise SystemExit("doravik-check --print-menu printed nothing")
    # A platform that does not exist: creating a QGuiApplication would end the process.
    without_gui = subprocess.run([ours, "--print-menu"],
                                 env=dict(check_environment, QT_QPA_PLATFORM="no-such-platform"),
                                 capture_output=True, text=True)
    no_gui = without_gui.returncode == 0 and without_gui.stdout == menu

    loaded = {}
    for name, flag in (("--version", "--version"), ("--print-menu", "--print-menu")):
        objects = loaded_objects([ours, flag], check_environment,
                                 os.path.join(base, "loaded" + flag))
        loaded[name] = sorted(objects)

    samples = {name: [] for name in programs}
    for round_number in range(rounds + 3):
        order = list(programs.items())
        for name, (command, env) in (order if round_number % 2 == 0 else reversed(order)):
            wall, peak = run_once(launcher, command, env)
            if round_number >= 3:
                samples[name].append((wall, peak))
    return samples, no_gui, loaded


def round_ratios(samples, name, against):
    """Per round, the wall time of `name` ÷ that of `against` (they ran in the same round)."""
    return [ours[0] / theirs[0] for ours, theirs in zip(samples[name], samples[against])]


def process_ratios(samples):
    """The targets' ratios: median of the rounds' own ratios, and --version's peak memory."""
    ratios = {}
    for prefix in ("", "before: "):
        menu = prefix + "doravik-check --print-menu"
        if menu not in samples:
            continue
        key = "before" if prefix else "ours"
        menu_ratios = round_ratios(samples, menu, "shell baseline (the same tool runs)")
        version_ratios = round_ratios(samples, prefix + "doravik-check --version", "C++ hello world")
        ratios[key] = {
            "menuToShell": statistics.median(menu_ratios),
            "menuToShellQuartiles": statistics.quantiles(menu_ratios, n=4)[0::2],
            "versionToHello": statistics.median(version_ratios),
            "versionToHelloQuartiles": statistics.quantiles(version_ratios, n=4)[0::2],
            "versionPeakKiB": statistics.median(p for _, p in samples[prefix + "doravik-check --version"]),
            "versionPeakMaxKiB": max(p for _, p in samples[prefix + "doravik-check --version"]),
        }
    return ratios


def ms(seconds):
    return "%.1f" % (seconds * 1000) if seconds < 10 else "%.0f" % (seconds * 1000)


def check_table(rows):
    print("| check | tool runs | ours ms | baseline ms | ours ÷ baseline, median of pairs "
          "[quartiles] | own CPU ms, ours / baseline | page faults, ours / baseline "
          "| tools' CPU ms | pairs |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for label, row in rows:
        ours, base = row["ours"], row["baseline"]
        print("| %s | %d | %.1f | %.1f | %.3f× [%.3f–%.3f] | %.1f / %.1f | %d / %d | %.1f | %d |" % (
            label, row["toolRuns"], ours["wallMs"], base["wallMs"], row["ratio"],
            row["ratioQuartiles"][0], row["ratioQuartiles"][1], ours["ownCPUMs"],
            base["ownCPUMs"], ours["pageFaults"], base["pageFaults"], ours["toolsCPUMs"],
            row["pairs"]))
    print()
    print("Medians of paired runs taking turns (who goes first alternates). ours: one "
          "quellin::snapshot on the instant Mac, stored answers read from their file. baseline: "
          "the same tool runs (paths, arguments, environment, standard streams) started with "
          "posix_spawn, read to the end and waited for, one after the other, nothing else. "
          "Each side measures itself, in its own process. Own CPU: that process's user + system "
          "time; page faults: its minor faults; tools' CPU: the children's. \"memory kept\": "
          "both processes run with GLIBC_TUNABLES=%s. Target: ours ÷ baseline ≤ %.2f×."
          % (KEEP_MEMORY, TARGET))


def process_table(samples, no_gui, loaded, ratios):
    print("| program | wall ms, median [quartiles] | peak memory MB, median (max) | runs |")
    print("|---|---:|---:|---:|")
    for name, runs in samples.items():
        walls = sorted(wall for wall, _ in runs)
        peaks = [peak for _, peak in runs]
        quartiles = statistics.quantiles(walls, n=4)
        print("| %s | %s [%s–%s] | %.1f (%.1f) | %d |" % (
            name, ms(statistics.median(walls)), ms(quartiles[0]), ms(quartiles[2]),
            statistics.median(peaks) / 1024, max(peaks) / 1024, len(runs)))
    print()
    print("| ratio, median of the rounds' own [quartiles] | %s target |" % (
        " | ".join(["this build"] + (["before"] if "before" in ratios else [])) + " |"))
    print("|---|%s---|" % ("---:|" * len(ratios)))
    for key, label, target in (
            ("menuToShell", "whole `--print-menu` ÷ shell baseline", "≤ %.2f×" % MENU_TARGET),
            ("versionToHello", "`--version` ÷ C++ hello world", "≤ %.1f×" % VERSION_TARGET)):
        print("| %s | %s | %s |" % (label, " | ".join(
            "%.2f× [%.2f–%.2f]" % (figures[key], *figures[key + "Quartiles"])
            for figures in ratios.values()), target))
    print()
    print("Whole processes in turns, the order reversed every round, each started by a small "
          "static launcher (bench/MeasuredRun.cpp) that times it and reads its peak resident "
          "set; output to /dev/null, no DISPLAY or WAYLAND_DISPLAY. --print-menu makes the first "
          "check of a process (empty caches); the shell baseline is a POSIX script (dash) that "
          "makes the same %s tool runs, keeps their output and prints it. --print-menu %s. "
          "Shared objects loaded: --version %s; --print-menu %s." % (
              "first check's",
              "printed the same menu with QT_QPA_PLATFORM naming no platform, so it creates no "
              "QApplication and needs no display" if no_gui else
              "failed with QT_QPA_PLATFORM naming no platform: it creates a QApplication",
              ", ".join(loaded["--version"]), ", ".join(loaded["--print-menu"])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the release build folder")
    parser.add_argument("--pairs", type=int, default=200, help="paired runs of the plain Mac")
    parser.add_argument("--rounds", type=int, default=100, help="runs of each program")
    parser.add_argument("--peers", default="1000,10000", help="peer counts for the growth rows")
    parser.add_argument("--processes", default="%d,10000" % REAL_MAC_PROCESSES,
                        help="process counts for the growth rows")
    parser.add_argument("--summary", help="also write the figures to this JSON file")
    parser.add_argument("--before", help="an earlier build of doravik-check to measure beside")
    arguments = parser.parse_args()

    build = os.path.abspath(arguments.build)
    program = os.path.join(build, "bench", "CheckBenchmark")
    tool = os.path.join(build, "tests", "support", "instant-tool")
    work = os.path.join(build, "bench", "check")
    status_folder = os.path.join(build, "bench", "status")
    os.makedirs(status_folder, exist_ok=True)
    base = os.path.join(work, "base")
    make_mac(program, tool, base)

    log("timing the checks on the instant Mac (%d pairs)" % arguments.pairs)
    plain = measure(program, base, arguments.pairs, 10)
    rows = [("first check (empty caches)", plain["first"]), ("steady check", plain["steady"])]
    growth_pairs = max(10, arguments.pairs // 4)
    peer_counts = [int(n) for n in arguments.peers.split(",") if n]
    for peers in peer_counts:
        folder = os.path.join(work, "peers-%d" % peers)
        size = with_peers(base, folder, status_folder, peers)
        log("timing the checks with %d more peers (status %.1f MB)" % (peers, size / 1e6))
        pairs = growth_pairs if peers <= 1000 else max(10, growth_pairs // 4)
        label = "steady, %s more peers (%.1f MB status)" % (format(peers, ","), size / 1e6)
        rows.append((label, measure(program, folder, pairs, 2, "steady")["steady"]))
        if peers == max(peer_counts):
            log("again with memory kept by the allocator")
            kept = dict(os.environ, GLIBC_TUNABLES=KEEP_MEMORY)
            rows.append((label + ", memory kept",
                         measure(program, folder, pairs, 2, "steady", kept)["steady"]))
    for count in (int(n) for n in arguments.processes.split(",") if n):
        folder = os.path.join(work, "processes-%d" % count)
        with_processes(base, folder, count)
        log("timing the checks with %d processes" % count)
        rows.append(("steady, %s processes" % format(count, ","),
                     measure(program, folder, growth_pairs, 2, "steady")["steady"]))

    log("timing the processes (%d rounds)" % arguments.rounds)
    samples, no_gui, loaded = processes(build, base, arguments.rounds,
                                        arguments.before and os.path.abspath(arguments.before))
    ratios = process_ratios(samples)

    print("### One check against the tools it runs")
    print()
    check_table(rows)
    print()
    print("### The command-line process")
    print()
    process_table(samples, no_gui, loaded, ratios)

    if arguments.summary:
        with open(arguments.summary, "w") as file:
            json.dump({"checks": dict(rows), "target": TARGET, "textFlagsNeedNoGui": no_gui,
                       "loaded": loaded, "ratios": ratios,
                       "targets": {"menuToShell": MENU_TARGET, "versionToHello": VERSION_TARGET,
                                   "versionPeakBytes": VERSION_PEAK_BYTES},
                       "processes": {name: {"wallMs": statistics.median(w for w, _ in runs) * 1000,
                                            "peakKiB": statistics.median(p for _, p in runs)}
                                     for name, runs in samples.items()}}, file, indent=1)


if __name__ == "__main__":
    main()
