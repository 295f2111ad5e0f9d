"""A desktop of the benchmarks' own: an Xvfb display, a private session bus that starts no
services by itself, and a panel that takes tray icons over D-Bus (the tests'
`status-notifier-watcher` with its event log, tests/support/desktop/StatusNotifierEventLog.h). Programs started with
`environment` see only these.

    with PrivateDesktop(watcher="build/release/tests/support/status-notifier-watcher",
                        folder=tmp) as desktop:
        subprocess.Popen([...], env=desktop.environment)
        desktop.events()   # the watcher's lines so far

With `watcher=None, xembed=True` the panel is the older XEmbed tray instead (trayer on the
display) and the bus has no watcher, so Qt programs dock their tray icons into it.
"""

import os
import subprocess
import threading
import time

# The private session bus the end-to-end tests use too: it allows everything and activates
# nothing.
BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                          "support", "desktop", "session-bus.conf")


def read_line_from(fd):
    with os.fdopen(fd) as stream:
        return stream.readline().strip()


class Event:
    """One line of the watcher: kind, monotonic seconds, the rest split once more."""

    def __init__(self, line):
        parts = line.split(" ", 3)
        self.kind = parts[0]
        self.time = float(parts[1])
        self.service = parts[2] if len(parts) > 2 else ""
        self.rest = parts[3] if len(parts) > 3 else ""

    def pid(self):
        return int(self.rest) if self.kind == "registered" else None


class PrivateDesktop:
    def __init__(self, watcher, folder, quiet_icons=False, display=True, size="1280x900x24",
                 xembed=False):
        self.watcher_program = watcher
        self.xembed = xembed
        self.folder = folder
        self.quiet_icons = quiet_icons
        self.with_display = display
        self.size = size
        self.started = []
        self.environment = None
        self.lines = []
        self.arrived = threading.Condition()
        self.xvfb = self.bus = self.watcher = None

    def __enter__(self):
        os.makedirs(self.folder, exist_ok=True)
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                      "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP",
                                      "DESKTOP_SESSION", "XDG_SESSION_TYPE", "SESSION_MANAGER")}
        try:
            if self.with_display:
                read_end, write_end = os.pipe()
                self.xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
                     "-nolisten", "tcp"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                os.close(write_end)
                self.started.append(self.xvfb)
                number = read_line_from(read_end)
                if not number:
                    raise RuntimeError("Xvfb did not start")
                environment["DISPLAY"] = ":" + number

            read_end, write_end = os.pipe()
            self.bus = subprocess.Popen(
                ["dbus-daemon", "--config-file=" + BUS_CONFIG, "--address=unix:dir=" + self.folder,
                 "--nofork", "--print-address=%d" % write_end],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self.started.append(self.bus)
            address = read_line_from(read_end)
            if not address:
                raise RuntimeError("dbus-daemon did not start")
            environment["DBUS_SESSION_BUS_ADDRESS"] = address
            self.environment = environment

            if self.xembed:
                trayer = subprocess.Popen(
                    ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                     "--width", "120", "--heighttype", "pixel", "--height", "24"],
                    env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.started.append(trayer)
                time.sleep(1.5)  # the tray takes its selection before a program looks for it
            if self.watcher_program is None:
                return self
            command = [self.watcher_program, "--event-log"] + (
                ["--quiet-icons"] if self.quiet_icons else [])
            self.watcher = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE,
                                            stderr=subprocess.DEVNULL, text=True)
            self.started.append(self.watcher)
            threading.Thread(target=self._listen, daemon=True).start()
            self.wait_for(lambda event: event.kind == "ready", 10)
            return self
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def __exit__(self, *exception):
        for process in reversed(self.started):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.started = []

    def _listen(self):
        # Blocks in the read, so waiting costs the measured programs no CPU.
        for line in self.watcher.stdout:
            if line.strip():
                with self.arrived:
                    self.lines.append(Event(line.rstrip("\n")))
                    self.arrived.notify_all()

    def events(self):
        """Every line the watcher has written so far."""
        with self.arrived:
            return list(self.lines)

    def wait_for(self, found, seconds, start=0):
        """The first event from index `start` on for which `found` is true, waiting up to
        `seconds` for it."""
        deadline = time.monotonic() + seconds
        with self.arrived:
            seen = start
            while True:
                for event in self.lines[seen:]:
                    if found(event):
                        return event
                seen = max(seen, len(self.lines))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("the panel saw nothing of the kind within %g s" % seconds)
                self.arrived.wait(left)

    def mark(self):
        """The index of the next event, for wait_for's `start`."""
        with self.arrived:
            return len(self.lines)
