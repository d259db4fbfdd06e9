# SPDX-License-Identifier: MIT
"""The GNOME Shell rig itself: the clock shows and ticks there, clicks and keys sent through the
compositor reach the right X window at the right place, a close request closes a window, the
desktop has no notification area, and nothing the rig started outlives it."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

import gnome
import rig


class Probe:
    """An X window of its own (xev) whose every event is read back: what arrived, and where."""

    def __init__(self, d, name, x, y):
        self.log = os.path.join(d.tmp, f"{name}.log")
        with open(self.log, "w") as out:
            # Line-buffered, or the last events wait in xev's buffer.
            self.proc = d.spawn(["stdbuf", "-oL", "xev", "-name", name, "-geometry", f"300x200+{x}+{y}"],
                                stdout=out)
        self.wid = d.wait_window(f"^{name}$")  # xev names no process id on its window

    def events(self, kind):
        """Each event of the kind ("ButtonPress", "KeyPress") as its text after the first line."""
        with open(self.log) as f:
            text = f.read()
        blocks = text.split("\n\n")
        # xev ends each event with a blank line; the last one may still be half written.
        if not text.endswith("\n\n"):
            blocks = blocks[:-1]
        return [block.split("\n", 1)[1] for block in blocks if block.startswith(kind + " event")]

    def wait(self, kind, count=1):
        return rig.wait_until(lambda: len(self.events(kind)) >= count and self.events(kind), timeout=5,
                              what=f"{count} {kind} event(s) in {self.log}")


def selection_owner(d, name):
    os.environ["XAUTHORITY"] = d.env["XAUTHORITY"]
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XGetSelectionOwner.restype = ctypes.c_ulong
    x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    conn = x.XOpenDisplay(d.display.encode())
    assert conn, f"cannot open {d.display}"
    try:
        return x.XGetSelectionOwner(conn, x.XInternAtom(conn, name.encode(), 0))
    finally:
        x.XCloseDisplay(conn)


def descendants(pid):
    """The processes below pid, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class GnomeRig(unittest.TestCase):
    def test_clock_shows_and_ticks_on_a_desktop_without_notification_area(self):
        with gnome.GnomeDesktop() as d:
            print(f"GNOME Shell ready in {d.start_seconds:.1f} s", file=sys.stderr)
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertEqual(d.geometry(clock)[2:], (200, 160))
            a = d.screenshot(os.path.join(d.tmp, "clock-a.png"), clock)
            time.sleep(0.6)
            b = d.screenshot(os.path.join(d.tmp, "clock-b.png"), clock)
            self.assertTrue(rig.images_differ(a, b))
            # The window's own pixels, not an empty or black buffer: many colours of a drawn scene.
            r = subprocess.run(["identify", "-format", "%w %h %k", a], capture_output=True, text=True, check=True)
            w, h, colours = map(int, r.stdout.split())
            self.assertEqual((w, h), (200, 160))
            self.assertGreater(colours, 50)
            # The whole screen as the shell draws it, the clock among it.
            screen = d.image(d.screenshot(os.path.join(d.tmp, "screen.png")))
            self.assertEqual((screen.width, screen.height), d.size)
            # Stock GNOME: neither kind of notification area.
            self.assertFalse(d.bus.name_has_owner("org.kde.StatusNotifierWatcher"))
            self.assertEqual(selection_owner(d, "_NET_SYSTEM_TRAY_S0"), 0)
            self.assertIsNone(p.poll())

    def test_clicks_and_keys_reach_the_window_they_are_meant_for(self):
        with gnome.GnomeDesktop() as d:
            left = Probe(d, "left", 100, 300)
            right = Probe(d, "right", 700, 300)
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)

            d.click(left.wid, 30, 40)
            press = left.wait("ButtonPress")
            self.assertRegex(press[0], r"\(30,40\).*\n.*button 1,")
            self.assertIn("button 1,", left.wait("ButtonRelease")[0])
            d.click(right.wid, 250, 150, button=3)
            self.assertRegex(right.wait("ButtonPress")[0], r"\(250,150\).*\n.*button 3,")
            self.assertEqual(len(left.events("ButtonPress")), 1)

            # A click the compositor itself sees: it gives the clock window the focus.
            d.click(clock, 100, 120)
            rig.wait_until(lambda: d.active_window() == clock, timeout=5, what="the clock to be active")

            d.key(left.wid, "a")
            self.assertIn("(keysym 0x61, a)", left.wait("KeyPress")[0])
            d.key(right.wid, "ctrl+shift+b Return")
            keys = right.wait("KeyPress", 4)
            self.assertEqual([re.search(r"\(keysym \w+, (\w+)\)", k).group(1) for k in keys],
                             ["Control_L", "Shift_L", "B", "Return"])
            # Control and Shift held while B went down.
            self.assertIn("state 0x5,", keys[2])
            self.assertEqual(len(left.events("KeyPress")), 1)
            self.assertIsNone(p.poll())

    def test_close_request_hides_the_clock_and_closes_a_plain_window(self):
        with gnome.GnomeDesktop() as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            d.close_window(clock)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            self.assertIsNone(p.poll())
            probe = Probe(d, "probe", 100, 300)
            d.close_window(probe.wid)
            self.assertEqual(rig.exited(probe.proc), 0)

    def test_nothing_outlives_a_killed_test(self):
        # The rig in a child of its own, killed as a test runner would be.
        code = ("import sys, time; sys.path.insert(0, %r); import gnome\n"
                "d = gnome.GnomeDesktop().__enter__()\n"
                "print(d.tmp, flush=True)\n"
                "time.sleep(60)\n") % rig.HERE
        child = subprocess.Popen([rig.SYSTEM_PYTHON, "-c", code], stdout=subprocess.PIPE, text=True,
                                 preexec_fn=rig._die_with_parent)
        try:
            tmp = child.stdout.readline().strip()
            self.addCleanup(shutil.rmtree, tmp, True)
            started = descendants(child.pid)
            names = set()
            for pid in started:
                with open(f"/proc/{pid}/comm") as f:
                    names.add(f.read().strip())
            self.assertTrue({"gnome-shell", "Xwayland", "dbus-daemon"} <= names, names)
        finally:
            child.send_signal(signal.SIGKILL)
            child.wait()
            child.stdout.close()
        rig.wait_until(lambda: not any(alive(pid) for pid in started), timeout=10,
                       what=f"every process of the rig to end: {[p for p in started if alive(p)]}")

if __name__ == "__main__":
    rig.main()
