# SPDX-License-Identifier: MIT
"""What shows a window shows it where the user looks: the second start's box over the clock that
stays on top, the clock on X11 whatever QT_QPA_PLATFORM asks for, and windows called from another
workspace brought to the one the user is on."""

import time
import unittest

import rig
import sni


def stacking(d):
    """The managed windows from bottom to top."""
    out = d.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


def cardinal(d, wid, name):
    out = d.run(["xprop"] + (["-root"] if wid is None else ["-id", str(wid)]) + [name], check=False).stdout
    return int(out.split("=")[1]) if "=" in out else None


def current_workspace(d):
    return cardinal(d, None, "_NET_CURRENT_DESKTOP")


def switch_to(d, workspace):
    d.run(["wmctrl", "-s", str(workspace)])
    rig.wait_until(lambda: current_workspace(d) == workspace, what=f"workspace {workspace}")


def shown_here(d, wid):
    """On the workspace the user is on, and mapped."""
    here = current_workspace(d)
    if cardinal(d, wid, "_NET_WM_DESKTOP") != here:
        return False
    return "IsViewable" in d.run(["xwininfo", "-id", str(wid)]).stdout


class Windows(unittest.TestCase):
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

    def test_clock_on_x11_whatever_the_platform_variable_says(self):
        for asked in ("wayland", "wayland;xcb", "eglfs"):
            with self.subTest(asked), rig.Desktop() as d:
                p = d.start_tickora(env={"QT_QPA_PLATFORM": asked, "WAYLAND_DISPLAY": "wayland-0"})
                self.assertIsNone(p.poll())
                p.terminate()
                self.assertEqual(rig.exited(p), 0)

    def test_tray_and_menu_bring_windows_to_the_current_workspace(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = sni.start_with_item(d)
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(0.6)
            self.assertEqual(cardinal(d, clock, "_NET_WM_DESKTOP"), 0)

            # A click on the icon while the clock is shown on another workspace.
            switch_to(d, 1)
            tray.activate(item)
            rig.wait_until(lambda: shown_here(d, clock), what="the clock on workspace 1")

            # The settings window, shown and left on one workspace, called from another.
            tray.click_menu(item, "Ein&stellungen")
            settings = d.wait_window(rig.SETTINGS, pid=p.pid)
            time.sleep(0.6)
            switch_to(d, 2)
            tray.click_menu(item, "Ein&stellungen")
            rig.wait_until(lambda: shown_here(d, settings), what="the settings on workspace 2")

            # "Uhrzeit anzeigen" for a clock left shown on workspace 1.
            switch_to(d, 3)
            tray.click_menu(item, "Uhrzeit an&zeigen")
            rig.wait_until(lambda: shown_here(d, clock), what="the clock on workspace 3")
            rig.wait_until(lambda: stacking(d)[-1] == clock, what="the clock raised")

            # Closed on one workspace and called back on another.
            d.close_window(clock)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            switch_to(d, 0)
            tray.activate(item)
            # (A new window: the program makes it afresh when it shows again.)
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            rig.wait_until(lambda: shown_here(d, clock), what="the clock on workspace 0")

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


if __name__ == "__main__":
    rig.main()
