# SPDX-License-Identifier: MIT
"""The program's shell on a real desktop: one copy at a time, a killed copy never blocks the next,
the clock window's close box only hides it, and a termination signal ends the program cleanly."""

import os
import signal
import subprocess
import time
import unittest

import rig


def ticking(d, wid, name):
    a = d.screenshot(os.path.join(d.tmp, f"{name}-a.png"), wid)
    time.sleep(0.6)
    b = d.screenshot(os.path.join(d.tmp, f"{name}-b.png"), wid)
    return rig.images_differ(a, b)


class Shell(unittest.TestCase):
    def test_second_copy_shows_message_and_exits_while_first_keeps_ticking(self):
        def usable(d):
            return {}

        def unset(d):
            return {"XDG_RUNTIME_DIR": None}

        def missing(d):
            return {"XDG_RUNTIME_DIR": os.path.join(d.tmp, "no-such-folder")}

        def unwritable(d):
            folder = os.path.join(d.tmp, "read-only-runtime")
            os.makedirs(folder)
            os.chmod(folder, 0o500)
            if os.getuid() == 0:
                os.chown(folder, 65534, 65534)  # root writes anywhere: make it somebody else's
            return {"XDG_RUNTIME_DIR": folder}

        for name, runtime in [("usable runtime folder", usable), ("runtime folder unset", unset),
                              ("runtime folder missing", missing), ("runtime folder unwritable", unwritable)]:
            with self.subTest(name), rig.Desktop() as d:
                # A temporary folder of the test's own, open to everybody like /tmp.
                tmp = os.path.join(d.tmp, "tmp")
                os.makedirs(tmp)
                os.chmod(tmp, 0o1777)
                env = {"TMPDIR": tmp, **runtime(d)}
                first = d.start_tickora(env=env)
                clock = d.wait_window(rig.CLOCK, pid=first.pid)
                second = d.start_tickora(env=env, wait_for_clock=False)
                box = d.wait_window(rig.BOX, pid=second.pid)
                d.screenshot(os.path.join(d.tmp, "second-copy.png"), box)
                # Only the message box: no window of its own.
                self.assertEqual(d.find_windows(".", pid=second.pid), [box])
                self.assertIsNone(second.poll())
                d.key(box, "Return")
                self.assertEqual(rig.exited(second), 0)
                self.assertIsNone(first.poll())
                self.assertTrue(ticking(d, clock, "first"))
                # Wherever the lock lies, nobody else can write to its folder.
                fds = os.path.join("/proc", str(first.pid), "fd")
                locks = [os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)]
                locks = [path for path in locks if path.endswith(".lock") and "varnholt-tickora-" in path]
                self.assertEqual(len(locks), 1, locks)
                mode = os.stat(os.path.dirname(locks[0])).st_mode
                self.assertEqual(mode & 0o022, 0, oct(mode))

    def test_copy_killed_with_sigkill_does_not_block_the_next_start(self):
        with rig.Desktop() as d:
            first = d.start_tickora()
            first.kill()
            first.wait()
            second = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=second.pid)
            self.assertTrue(ticking(d, clock, "after-kill"))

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
