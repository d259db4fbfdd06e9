# SPDX-License-Identifier: MIT
"""A screen reader's user on a real desktop: the accessibility bus's own launcher runs as a login
starts it, and a reader, started after the program, lists it with its windows and works the
settings window's controls, by the reader and by the keyboard; the program finds the bus wherever
the login names it, and a bus that never answers holds no start."""

import json
import os
import signal
import subprocess
import threading
import time
import unittest

import rig

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# A start that waits on a silent bus waits for ever; one that does not shows its window within a
# few seconds, slower only under a heavy load.
START_LIMIT = 15
SILENT_BUS = "the accessibility bus named by the X display did not answer in time"


def start_launcher(d):
    """The accessibility bus's launcher as a login starts it, with no screen reader in use yet;
    returns the bus's address once the launcher has published it."""
    d.launcher = d.spawn([LAUNCHER, "--launch-immediately"])

    def published():
        r = d.run(["xprop", "-root", "AT_SPI_BUS"], check=False)
        return r.stdout.split('"')[1] if '"' in r.stdout else None
    return rig.wait_until(published, timeout=15, what="the accessibility bus's launcher")


def reader(d, address, *args):
    r = d.run([rig.SYSTEM_PYTHON, os.path.join(rig.HERE, "screen_reader.py")] + list(args), check=False, timeout=30,
              env={"AT_SPI_BUS_ADDRESS": address})
    return r


def listed(d, address, pid):
    """The program as a screen reader lists it, or None while it is not listed."""
    r = reader(d, address, "tree")
    if r.returncode != 0:
        raise AssertionError(f"the screen reader failed: {r.stderr}")
    return next((app for app in json.loads(r.stdout) if app["pid"] == pid), None)


def wait_listed(d, address, pid, ready=lambda app: True, what="the program listed by the screen reader"):
    return rig.wait_until(lambda: (lambda app: app if app and ready(app) else None)(listed(d, address, pid)),
                          timeout=20, interval=0.2, what=what)


def window(app, name):
    return next((w for w in app["children"] if w["name"] == name), None)


def controls(node):
    """Every control under a node, as (role, name)."""
    found = []
    for child in node.get("children", []):
        found.append((child["role"], child["name"]))
        found += controls(child)
    return found


class Listening:
    """A reader that listens to the program from now on: what it announces, as dicts (see
    screen_reader.py's listen)."""

    def __init__(self, d, address, pid):
        self.proc = d.spawn([rig.SYSTEM_PYTHON, os.path.join(rig.HERE, "screen_reader.py"), "listen", str(pid), "120"],
                            env={"AT_SPI_BUS_ADDRESS": address}, stdout=subprocess.PIPE)
        line = self.proc.stdout.readline().decode().strip()
        if line != "ready":
            raise AssertionError(f"the listening reader did not start: {line!r}")
        self.heard = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        with self.proc.stdout:
            for line in self.proc.stdout:
                self.heard.append(json.loads(line))

    def focus(self):
        return [e for e in self.heard if e["event"] == "focus"]


def log(p):
    with open(p.log_path) as f:
        return f.read()


class ScreenReader(unittest.TestCase):
    def test_reader_started_later_reads_and_works_the_settings_window(self):
        with rig.Desktop(tray="bus") as d:
            address = start_launcher(d)
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            app = wait_listed(d, address, p.pid)
            self.assertEqual(app["name"], "tickora")
            self.assertTrue(window(app, "Varnholt Tickora 4 PRESK")["showing"])

            time.sleep(0.6)  # the window manager's frame
            d.click(clock, 40, 40, button=3)
            time.sleep(0.4)
            d.run(["xdotool", "key", "s"])  # Ein&stellungen
            d.wait_window(rig.SETTINGS, pid=p.pid)
            app = wait_listed(d, address, p.pid, lambda a: (window(a, "Varnholt Tickora-Clock") or {}).get("showing"),
                              what="the settings window shown to the screen reader")
            settings = controls(window(app, "Varnholt Tickora-Clock"))
            for control in [("check box", "Always stay on top"), ("check box", "Textborder on"),
                            ("check box", "Show Statusbar"), ("text", "BMP File"), ("push button", "Choose BMP File"),
                            ("text", "Fontsize"), ("spin button", "Fontsize"), ("push button", "Fontsize up"),
                            ("push button", "Fontsize down"), ("push button", "Border"), ("frame", "Border colour"),
                            ("push button", "Text"), ("frame", "Text colour"), ("list", "Your IP-Adresses"),
                            ("push button", "Clock"), ("push button", "Exit"), ("push button", "Info")]:
                self.assertIn(control, settings)
            listening = Listening(d, address, p.pid)

            # Worked through the reader, the check box does what a click does.
            self.assertEqual(reader(d, address, "press", str(p.pid), "Show Statusbar").returncode, 0)
            rig.wait_until(lambda: rig.read_config(d).get("statusbar") == "1", what="the status bar stored")
            self.assertEqual(d.geometry(d.wait_window(rig.CLOCK, pid=p.pid))[2:], (200, 176))

            # A keyboard user's Tab goes down the window from the first check box and reaches the font
            # size's spinner, which the reader announces by its name with the size; Up steps it,
            # stored at once, and the reader hears the new size.
            d.run(["xdotool", "windowactivate", "--sync", str(d.wait_window(rig.SETTINGS, pid=p.pid))], check=False)
            spinner = {"event": "focus", "role": "spin button", "name": "Fontsize", "value": 20.0}
            for _ in range(12):
                before = len(listening.focus())
                d.run(["xdotool", "key", "Tab"])
                rig.wait_until(lambda: len(listening.focus()) > before, what="the reader to hear the focus move")
                if listening.focus()[-1] == spinner:
                    break
            self.assertEqual(listening.focus()[-1], spinner)
            self.assertEqual([e["name"] for e in listening.focus()],
                             ["Textborder on", "Show Statusbar", "Presk", "Choose BMP File", "Fontsize"])
            d.run(["xdotool", "key", "Up"])
            rig.wait_until(lambda: rig.read_config(d).get("Fontsize") == "21", what="the font size stored")
            rig.wait_until(lambda: dict(spinner, event="value", value=21.0) in listening.heard,
                           what="the reader to hear the new size")

    def test_bus_found_wherever_the_login_names_it(self):
        with rig.Desktop(tray="bus") as d:
            address = start_launcher(d)
            no_session_bus = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"}
            for name, env, on_display in [
                    ("named on the display, without a session bus", no_session_bus, True),
                    ("named by the session bus's launcher service", {}, False),
                    ("named by the login, without a session bus", dict(no_session_bus, AT_SPI_BUS_ADDRESS=address),
                     False)]:
                with self.subTest(name):
                    if not on_display:
                        d.run(["xprop", "-root", "-remove", "AT_SPI_BUS"])
                    p = d.start_tickora(env=env)
                    try:
                        self.assertEqual(wait_listed(d, address, p.pid)["name"], "tickora")
                    finally:
                        p.terminate()
                        self.assertEqual(rig.exited(p), 0)

    def test_a_silent_accessibility_bus_holds_no_start(self):
        with rig.Desktop(tray="bus") as d:
            start_launcher(d)
            bus = int(subprocess.run(["pgrep", "-P", str(d.launcher.pid), "dbus-daemon"], capture_output=True,
                                     text=True).stdout.split()[0])
            os.kill(bus, signal.SIGSTOP)
            try:
                first = d.start_tickora(wait_for_clock=False)
                with self.subTest("first start"):
                    d.wait_window(rig.CLOCK, pid=first.pid, timeout=START_LIMIT)
                    self.assertIn(SILENT_BUS, log(first))
                with self.subTest("second start"):
                    second = d.start_tickora(wait_for_clock=False)
                    d.wait_window(rig.BOX, pid=second.pid, timeout=START_LIMIT)
                    self.assertIn(SILENT_BUS, log(second))
                self.assertIsNone(first.poll())
            finally:
                os.kill(bus, signal.SIGCONT)


if __name__ == "__main__":
    rig.main()
