# SPDX-License-Identifier: MIT
"""The tray icon in a real desktop panel (Xfce's notification area), which draws the exported menu
itself and never asks the program for a context menu: the tip is the reading and holds still while
the menu is open, a right-click hides the clock and shows the menu, a click shows the clock, the
menu's entries work. (A second start, which leaves the first copy as it is: desktop_second_start.)"""

import os
import time
import unittest

import rig
import sni

# The panel lies along the top edge with the notification area only: the first icon is here.
ICON = (12, 15)


def windows_of_type(d, kind):
    """The panel's own visible windows of one _NET_WM_WINDOW_TYPE (TOOLTIP, POPUP_MENU)."""
    found = []
    for wid in d.find_windows(".", by="name"):
        if f"_NET_WM_WINDOW_TYPE_{kind}" in d.run(["xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE"],
                                                  check=False).stdout:
            found.append(wid)
    return found


class TrayPanel(unittest.TestCase):
    def right_click_menu(self, d, p):
        d.run(["xdotool", "mousemove", str(ICON[0]), str(ICON[1])])
        time.sleep(0.1)
        d.run(["xdotool", "click", "3"])
        menu = rig.wait_until(lambda: windows_of_type(d, "POPUP_MENU"), what="the panel's menu")[0]
        d.wait_no_window(rig.CLOCK, pid=p.pid)
        return menu

    def choose(self, d, menu, label):
        # The panel's menu takes its entries' access keys, as a user may press them.
        keys = {"Uhrzeit an&zeigen": "z", "Ein&stellungen": "s", "B&eenden": "e"}
        d.run(["xdotool", "key", keys[label]])
        rig.wait_until(lambda: not windows_of_type(d, "POPUP_MENU"), what="the menu to close")

    def test_panel_draws_the_menu(self):
        with rig.Desktop(tray="panel") as d:
            p = d.start_tickora()
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            item = rig.wait_until(tray.items, what="the item in the panel")[0]
            time.sleep(1)  # the panel draws the new icon

            # Pointing at the icon shows the panel's tip, and it carries the reading.
            d.run(["xdotool", "mousemove", str(ICON[0]), str(ICON[1])])
            tip = rig.wait_until(lambda: windows_of_type(d, "TOOLTIP"), what="the tip")[0]
            self.assertRegex(tray.tooltip(item), r"^@\d{1,3}://\d{1,2}$")
            shot = d.image(d.screenshot(os.path.join(d.tmp, "tip.png"), tip))
            self.assertGreater(shot.width, 20)

            # Right-click: the clock goes, the panel's menu comes.
            menu = self.right_click_menu(d, p)
            d.screenshot(os.path.join(d.tmp, "panel-menu.png"))
            self.choose(d, menu, "Ein&stellungen")
            d.wait_window(rig.SETTINGS, pid=p.pid)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=p.pid), [])

            # A click on the icon brings the clock back in place of the settings.
            d.run(["xdotool", "mousemove", str(ICON[0]), str(ICON[1])])
            d.run(["xdotool", "click", "1"])
            d.wait_window(rig.CLOCK, pid=p.pid)
            d.wait_no_window(rig.SETTINGS, pid=p.pid)

            menu = self.right_click_menu(d, p)
            self.choose(d, menu, "Uhrzeit an&zeigen")
            d.wait_window(rig.CLOCK, pid=p.pid)

            menu = self.right_click_menu(d, p)
            self.choose(d, menu, "B&eenden")
            self.assertEqual(rig.exited(p), 0)
            rig.wait_until(lambda: tray.items() == [], what="the item to go")

    def test_tip_holds_while_the_menu_is_open(self):
        with rig.Desktop(tray="panel") as d:
            p = d.start_tickora()
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            item = rig.wait_until(tray.items, what="the item in the panel")[0]
            time.sleep(1)
            self.assertGreater(len(rig.watch(lambda: tray.tooltip(item), 2.0)), 1, "the tip does not change")
            # The panel draws the tip over its own open menu each time the tip changes.
            self.right_click_menu(d, p)
            self.assertEqual(len(rig.watch(lambda: tray.tooltip(item), 2.5)), 1, "the tip changed under the menu")
            # This panel never says that its menu has closed: the tip is held a few seconds at most.
            d.run(["xdotool", "key", "Escape"])
            rig.wait_until(lambda: not windows_of_type(d, "POPUP_MENU"), what="the menu to close")
            held = tray.tooltip(item)
            rig.wait_until(lambda: tray.tooltip(item) != held, timeout=10, what="the tip to move on")
            # A chosen entry closes the menu: the tip is current again at once.
            self.right_click_menu(d, p)
            time.sleep(1.0)
            self.choose(d, None, "Uhrzeit an&zeigen")
            d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertGreater(len(rig.watch(lambda: tray.tooltip(item), 2.0)), 1, "the tip stays held")


if __name__ == "__main__":
    rig.main()
