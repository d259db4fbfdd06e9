# SPDX-License-Identifier: MIT
"""Starting and ending on a real desktop: without a display, or with one that does not answer, the
program says so and ends, under Wayland it runs through XWayland, the clock window's close box
only hides it, and a termination signal ends the program cleanly. The command line: --help and
--version answer and start nothing, an unknown option is refused, Qt's own options are Qt's. (A
start while a copy runs: desktop_second_start.)"""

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

    def test_a_display_that_does_not_answer_is_told_in_one_line(self):
        # A display number no server holds: one line and status 1, not Qt's abort.
        number = next(n for n in range(900, 1000) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock"))
        for name, args, extra in [("named by DISPLAY", [], {"DISPLAY": f":{number}"}),
                                  ("named by -display", ["-display", f":{number}"], {})]:
            with self.subTest(name):
                env = {"PATH": os.environ.get("PATH", "/usr/bin"), "HOME": "/nonexistent"}
                env.update(extra)
                r = subprocess.run([rig.TICKORA, *args], env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr.splitlines(), [f"tickora: the X display :{number} does not answer; "
                                                         "start the clock from a desktop session."])

    def test_help_and_version_answer_and_start_nothing(self):
        with rig.Desktop() as d:
            for option, first in [("--help", "Usage: tickora [OPTION]..."), ("-h", "Usage: tickora [OPTION]..."),
                                  ("--version", "tickora (Varnholt Tickora) 1.0")]:
                for where, display in [("on a display", d.display), ("without one", None)]:
                    with self.subTest(option=option, where=where):
                        env = dict(d.env, DISPLAY=display) if display else {
                            "PATH": os.environ.get("PATH", "/usr/bin"), "HOME": "/nonexistent"}
                        # A clock started instead would run on past the time limit.
                        r = subprocess.run([rig.TICKORA, option], env=env, capture_output=True, text=True,
                                           timeout=20)
                        self.assertEqual(r.returncode, 0, r.stderr)
                        self.assertEqual(r.stdout.splitlines()[0], first)
                        self.assertEqual(r.stderr, "")
            self.assertEqual(d.find_windows(rig.CLOCK, onlyvisible=False), [])

    def test_unknown_option_is_refused(self):
        with rig.Desktop() as d:
            for args in (["--frobnicate"], ["-reverse", "clock.bmp"], ["-display"]):
                with self.subTest(args=args):
                    r = d.run([rig.TICKORA, *args], check=False)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertEqual(r.stdout, "")
                    lines = r.stderr.splitlines()
                    self.assertEqual(len(lines), 2, r.stderr)
                    self.assertRegex(lines[0], r"^tickora: (unknown option|unexpected argument|option '-display')")
                    self.assertEqual(lines[1], "Try 'tickora --help' for more information.")
            self.assertEqual(d.find_windows(rig.CLOCK, onlyvisible=False), [])

    def test_qt_options_are_left_for_qt(self):
        # What a user or a session manager passes: the display by option rather than DISPLAY,
        # the X11 instance name, a session to restore, a style, the layout's direction, and a
        # platform that the clock overrides as it does QT_QPA_PLATFORM's.
        with rig.Desktop() as d:
            p = d.start_tickora(env={"DISPLAY": None}, args=[
                "-display", d.display, "-name", "beatclock", "-session", "1234abcd", "-style", "Fusion",
                "-reverse", "-platform", "wayland"])
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertIn('"beatclock"', d.run(["xprop", "-id", str(clock), "WM_CLASS"]).stdout)
            p.send_signal(signal.SIGTERM)
            self.assertEqual(rig.exited(p), 0)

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
