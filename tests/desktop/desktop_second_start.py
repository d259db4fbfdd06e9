# SPDX-License-Identifier: MIT
"""A second start while a copy runs: one copy at a time, wherever the lock lies, and a copy killed
with SIGKILL never blocks the next start. The second copy's box says so above the clock, on the
workspace the user is on, and the second copy ends. Where nothing shows the running copy's icon (a
bare window manager, a tray watcher without a host, stock GNOME) the second start brings its closed
clock back over the session bus, to the workspace the user is on; where a tray shows the icon, or
without a session bus, the running copy is left as it is. On sway too, the second start says so
and ends. (The second start as the session's tray comes, goes and comes back:
desktop_tray_follows_session.)"""

import os
import time
import unittest

import gnome
import rig
import sni
import sway
from workspaces import shown_here, stacking, switch_to

RETURN = 0xFF0D

WHY_NO_SWAY = sway.available()


def ticking(d, wid, name):
    a = d.screenshot(os.path.join(d.tmp, f"{name}-a.png"), wid)
    time.sleep(0.6)
    b = d.screenshot(os.path.join(d.tmp, f"{name}-b.png"), wid)
    return rig.images_differ(a, b)


class OneCopyAtATime(unittest.TestCase):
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


class TheBoxWhereTheUserLooks(unittest.TestCase):
    def test_second_start_box_over_the_clock_with_the_icon(self):
        with rig.Desktop() as d:
            # The clock over the screen's middle, where the box opens.
            rig.write_config(d, rig.store_text(Position='"380,330"'))
            first = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=first.pid)
            time.sleep(0.6)  # the frame
            second = d.start_tickora(wait_for_clock=False)
            box = d.wait_window(rig.BOX, pid=second.pid)
            def box_above():
                order = stacking(d)
                return box in order and clock in order and order.index(box) > order.index(clock)

            # Above once the window manager has taken it on, and it stays there while the clock
            # goes on raising itself each tick.
            rig.wait_until(box_above, what="the box above the clock")
            self.assertEqual(rig.watch(box_above, 0.5, interval=0.05), {True}, stacking(d))
            bx, by, bw, bh = d.geometry(box)
            cx, cy, cw, ch = d.geometry(clock)
            # They do overlap: otherwise the order would show nothing.
            self.assertTrue(bx < cx + cw and cx < bx + bw and by < cy + ch and cy < by + bh)
            icon = d.run(["xprop", "-id", str(box), "_NET_WM_ICON"], check=False).stdout
            self.assertIn("Icon (", icon)
            d.screenshot(d.tmp + "/box-over-clock.png")
            d.key(box, "Return")
            self.assertEqual(rig.exited(second), 0)

    def test_second_start_box_where_the_user_is_with_the_clock_elsewhere(self):
        # A tray holds the icon, so the clock is not called over: it stays on its workspace.
        with rig.Desktop(tray="sni") as d:
            first, _, _ = sni.start_with_item(d)
            time.sleep(0.6)
            switch_to(d, 1)
            second = d.start_tickora(wait_for_clock=False)
            box = d.wait_window(rig.BOX, pid=second.pid)
            self.assertTrue(shown_here(d, box))
            d.key(box, "Return")
            self.assertEqual(rig.exited(second), 0)


class ClockNobodyElseShows(unittest.TestCase):
    """No tray holds the running copy's icon: the second start brings its clock back."""

    def test_second_start_brings_a_closed_clock_back(self):
        with rig.Desktop(tray="bus") as d:
            first = d.start_tickora()
            self.assertEqual(rig.close_clock_and_start_again(d, first), 0)
            self.assertIsNone(first.poll())
            # (Waited for: a search made while the message box goes may miss windows, as
            # xdotool gives up on a window that vanishes under it.)
            d.wait_window(rig.CLOCK, pid=first.pid)

    def test_second_start_brings_the_clock_to_the_current_workspace(self):
        with rig.Desktop(tray="bus") as d:
            first = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=first.pid)
            time.sleep(0.6)
            switch_to(d, 1)
            second = d.start_tickora(wait_for_clock=False)
            box = d.wait_window(rig.BOX, pid=second.pid)
            d.key(box, "Return")
            self.assertEqual(rig.exited(second), 0)
            rig.wait_until(lambda: shown_here(d, clock), what="the clock on workspace 1")

    def test_a_watcher_without_a_host_is_no_tray(self):
        # The watcher still says a host is registered, but no host is on the bus: the running
        # copy's icon is nowhere, so a second start brings a closed clock back.
        with rig.Desktop(tray="sni", watcher_args=["--host-gone"]) as d:
            first = d.start_tickora()
            self.assertEqual(rig.close_clock_and_start_again(d, first), 0)
            d.wait_window(rig.CLOCK, pid=first.pid)
            self.assertIsNone(first.poll())

    def test_on_stock_gnome_a_closed_clock_comes_back(self):
        with gnome.GnomeDesktop() as d:
            p = d.start_tickora()
            d.wait_window(rig.CLOCK, pid=p.pid)
            # Closed, the clock has no icon to come back from: starting the program brings it.
            self.assertEqual(rig.close_clock_and_start_again(d, p), 0)
            self.assertIsNone(p.poll())
            d.wait_window(rig.CLOCK, pid=p.pid)
            d.screenshot(os.path.join(d.tmp, "gnome-clock-back.png"))

    def test_without_a_session_bus_the_second_start_only_says_so(self):
        with rig.Desktop() as d:
            first = d.start_tickora(env={"QT_LOGGING_RULES": "tickora.*=true"})
            self.assertEqual(rig.close_clock_and_start_again(d, first), 0)
            time.sleep(0.5)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=first.pid), [])
            self.assertIsNone(first.poll())
            # The first copy says why a second start cannot bring it forward: it has no bus.
            said = "tickora.sessionbus: the session bus did not answer"

            def log():
                with open(first.log_path) as f:
                    return f.read()
            rig.wait_until(lambda: said in log(), timeout=15, what=repr(said))


class ClockInATray(unittest.TestCase):
    """A tray shows the running copy's icon: that is the way back, and the clock stays closed."""

    def test_second_start_leaves_the_first_copy_alone(self):
        with rig.Desktop(tray="panel") as d:
            first = d.start_tickora()
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            rig.wait_until(tray.items, what="the item in the panel")
            self.assertEqual(rig.close_clock_and_start_again(d, first), 0)
            # The icon is the way back here: the clock stays where the user put it, in the tray.
            time.sleep(0.5)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=first.pid), [])
            self.assertIsNone(first.poll())

    def test_a_live_tray_host_keeps_a_closed_clock_closed(self):
        with rig.Desktop(tray="sni") as d:
            first = d.start_tickora()
            self.assertEqual(rig.close_clock_and_start_again(d, first), 0)
            time.sleep(1.0)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=first.pid), [])
            self.assertIsNone(first.poll())


@unittest.skipIf(WHY_NO_SWAY, WHY_NO_SWAY)
class OnSway(unittest.TestCase):
    def test_second_start_says_so_and_ends(self):
        with sway.Sway() as d:
            first = d.start_tickora()
            d.wait_window(rig.CLOCK, pid=first.pid)
            second = d.start_tickora(wait_for_clock=False)
            box = d.wait_window(rig.BOX, pid=second.pid)
            rig.wait_until(lambda: d.focused() == box, what="the box to have the focus")
            d.press_key(RETURN)
            self.assertEqual(rig.exited(second), 0)
            self.assertIsNone(first.poll())
            self.assertTrue(d.find_windows(rig.CLOCK, pid=first.pid))


if __name__ == "__main__":
    rig.main()
