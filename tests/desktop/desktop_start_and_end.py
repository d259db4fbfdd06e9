# SPDX-License-Identifier: MIT
"""Starting and ending on a real desktop: without a display the program says so and ends, under
Wayland it runs through XWayland, the clock window's close box only hides it, and a termination
signal ends the program cleanly. (A start while a copy runs: desktop_second_start.)"""

import os
import signal
import subprocess
import time
import unittest

import rig


class StartAndEnd(unittest.TestCase):
    def test_clock_close_box_only_hides_it(self):
        with rig.Desktop() as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            d.close_window(clock)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            time.sleep(0.3)
            self.assertIsNone(p.poll())

    def test_without_a_display_it_says_so_and_exits_non_zero(self):
        for name, extra in [("no display", {}), ("Wayland without XWayland", {"WAYLAND_DISPLAY": "wayland-0"})]:
            with self.subTest(name):
                env = {"PATH": os.environ.get("PATH", "/usr/bin"), "HOME": "/nonexistent"}
                env.update(extra)
                r = subprocess.run([rig.TICKORA], env=env, capture_output=True, text=True, timeout=20)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
                self.assertIn("DISPLAY is not set", r.stderr)

    def test_wayland_session_runs_through_xwayland(self):
        with rig.Desktop() as d:
            # A Wayland socket that nobody serves: the program must not try it, only the X display.
            p = d.start_tickora(env={"WAYLAND_DISPLAY": "wayland-nobody", "XDG_SESSION_TYPE": "wayland"})
            wid = d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertEqual(d.geometry(wid)[2:], (200, 160))

    def test_termination_signal_ends_the_program(self):
        with rig.Desktop() as d:
            p = d.start_tickora()
            p.send_signal(signal.SIGTERM)
            self.assertEqual(rig.exited(p), 0)


if __name__ == "__main__":
    rig.main()
