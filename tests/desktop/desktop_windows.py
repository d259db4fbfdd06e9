# SPDX-License-Identifier: MIT
"""What shows a window shows it where the user looks: the clock on X11 whatever QT_QPA_PLATFORM
asks for, and windows called from another workspace brought to the one the user is on (the second
start's box and the clock it calls: desktop_second_start)."""

import time
import unittest

import rig
import sni
from workspaces import cardinal, shown_here, stacking, switch_to


class Windows(unittest.TestCase):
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


if __name__ == "__main__":
    rig.main()
