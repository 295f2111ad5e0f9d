#!/usr/bin/env python3
"""What the beating status icon costs per minute, on a real X tray when one can be had.

Starts its own Xvfb display and a trayer tray host (when both are installed), runs
pulse-cost there with the two as hosts whose CPU time is reported beside the program's,
and stops both again. Without them, pulse-cost runs on the offscreen platform.

With --watcher, the icon goes over D-Bus instead (StatusNotifierItem): on a desktop of our
own (bench/PrivateDesktop.py) whose panel fetches the icon's pixmaps at every NewIcon, as a
panel does; the panel and the bus are the hosts.

    bench/PulseCost.py --program build/release/bench/pulse-cost [--seconds 30]
    bench/PulseCost.py --program ... --watcher build/release/tests/support/status-notifier-watcher
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PrivateDesktop import PrivateDesktop  # noqa: E402


def start_display():
    """Starts Xvfb on a free display; gives (process, display name)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x200x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        xvfb.terminate()
        xvfb.wait()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--seconds", default="30")
    parser.add_argument("--watcher", help="status-notifier-watcher: the icon over D-Bus to a panel")
    parser.add_argument("--summary", help="with --watcher: the figures as JSON in this file")
    options = parser.parse_args()
    if options.watcher:
        return over_the_bus(options)

    environment = dict(os.environ)
    environment.pop("WAYLAND_DISPLAY", None)
    started = []
    hosts = []
    try:
        if shutil.which("Xvfb") and shutil.which("trayer"):
            xvfb, display = start_display()
            started.append(xvfb)
            environment["DISPLAY"] = display
            trayer = subprocess.Popen(
                ["trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel",
                 "--width", "120", "--heighttype", "pixel", "--height", "24"],
                env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            started.append(trayer)
            time.sleep(1.5)  # the tray takes its selection before the program looks for it
            hosts = [trayer.pid, xvfb.pid]
            print(f"Xvfb {display} with trayer; host columns: trayer, Xvfb")
        else:
            environment.pop("DISPLAY", None)
            print("no Xvfb or trayer: offscreen")
        command = [options.program, "--seconds", options.seconds]
        for pid in hosts:
            command += ["--host", str(pid)]
        sys.stdout.flush()
        return subprocess.call(command, env=environment, stderr=subprocess.DEVNULL)
    finally:
        for process in reversed(started):
            process.terminate()
            process.wait()


def over_the_bus(options):
    with tempfile.TemporaryDirectory(prefix="pulse-cost-") as folder:
        with PrivateDesktop(options.watcher, folder, quiet_icons=True) as desktop:
            hosts = [desktop.watcher.pid, desktop.bus.pid, desktop.xvfb.pid]
            print("StatusNotifierItem on a private bus; host columns: panel, bus, Xvfb")
            # Every frame, as the beat is drawn, then as the application sends it here.
            figures = {}
            for name, step in (("everyFrame", ["--frame-step", "1"]), ("asSent", [])):
                command = [options.program, "--seconds", options.seconds] + step
                for pid in hosts:
                    command += ["--host", str(pid)]
                result = subprocess.run(command, env=desktop.environment, text=True,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                print(result.stdout, end="", flush=True)
                if result.returncode:
                    return result.returncode
                figures[name] = spans(result.stdout)
            if options.summary:
                with open(options.summary, "w") as file:
                    json.dump(figures, file, indent=1)
            return 0


def spans(printed):
    """pulse-cost's two spans: the program's and the hosts' CPU ms per minute."""
    figures = {}
    for line in printed.splitlines():
        for name, start in (("still", "still"), ("beating", "beating")):
            if line.startswith(start):
                numbers = [float(n) for n in re.findall(r"(\d+(?:\.\d+)?) ms", line)]
                figures[name] = {"ownMs": numbers[0], "hostsMs": numbers[1:]}
    return figures


if __name__ == "__main__":
    sys.exit(main())
