#!/usr/bin/env python3
"""What the beating status icon costs per minute, on a real X tray when one can be had.

Starts its own Xvfb display and a trayer tray host (when both are installed), runs
pulse-cost there with the two as hosts whose CPU time is reported beside the program's,
and stops both again. Without them, pulse-cost runs on the offscreen platform.

    bench/PulseCost.py --program build/release/bench/pulse-cost [--seconds 30]
"""

import argparse
import os
import shutil
import subprocess
import sys
import time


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
    options = parser.parse_args()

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


if __name__ == "__main__":
    sys.exit(main())
