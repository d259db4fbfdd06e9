# SPDX-License-Identifier: MIT
"""A screen reader's user on a real desktop: the accessibility bus's own launcher runs as a login
starts it, and a reader, started after the program, lists it with its windows and works the
settings window's controls; the program finds the bus wherever the login names it, and a bus
that never answers holds no start."""

import json
import os
import signal
import subprocess
import time
import unittest

import rig

HERE = os.path.dirname(os.path.abspath(__file__))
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
    r = d.run([rig.SYSTEM_PYTHON, os.path.join(HERE, "screen_reader.py")] + list(args), check=False, timeout=30,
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
                            ("check box", "Show Statusbar"), ("push button", "Choose BMP File"),
                            ("push button", "Border"), ("push button", "Text"), ("push button", "Clock"),
                            ("push button", "Exit"), ("push button", "Info")]:
                self.assertIn(control, settings)

            # Worked through the reader, the check box does what a click does.
            self.assertEqual(reader(d, address, "press", str(p.pid), "Show Statusbar").returncode, 0)
            rig.wait_until(lambda: rig.read_config(d).get("statusbar") == "1", what="the status bar stored")
            self.assertEqual(d.geometry(d.wait_window(rig.CLOCK, pid=p.pid))[2:], (200, 176))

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
