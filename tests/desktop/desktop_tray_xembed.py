# SPDX-License-Identifier: MIT
"""The tray icon in an older XEmbed tray (trayer): double-click brings up the clock, right-click
hides it and opens the menu at the pointer, and "B&eenden" ends the program and takes the icon."""

import os
import re
import time
import unittest

import rig


def tray_tree(d):
    trayer = d.find_windows("^trayer$", by="class")[0]
    return d.run(["xwininfo", "-tree", "-id", str(trayer)]).stdout


def icon_window(d):
    """The program's icon window docked in the tray, found in the tray's window tree."""
    def find():
        m = re.search(r'(0x[0-9a-f]+) "tickora".*', tray_tree(d))
        return int(m.group(1), 16) if m else None
    return rig.wait_until(find, what="the icon in the tray")


class TrayXEmbed(unittest.TestCase):
    def test_double_click_right_click_and_menu(self):
        with rig.Desktop(tray="xembed") as d:
            p = d.start_tickora()
            icon = icon_window(d)
            shot = d.image(d.screenshot(os.path.join(d.tmp, "icon.png"), icon))
            # The icon is drawn: its rose-red ring shows.
            self.assertGreater(sum(1 for y in range(shot.height) for x in range(shot.width)
                                   if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] < 100), 5)

            known = set(d.find_windows(None, pid=p.pid))
            d.click(icon, 10, 15, button=3)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            menu = rig.wait_until(lambda: [w for w in d.find_windows(None, pid=p.pid) if w not in known],
                                  what="the menu")[0]
            mx, my, mw, mh = d.geometry(menu)
            self.assertTrue(mw > 60 and mh > 40, (mw, mh))
            time.sleep(0.3)
            d.screenshot(os.path.join(d.tmp, "tray-menu.png"))
            # Choosing nothing leaves the clock hidden.
            d.run(["xdotool", "key", "Escape"])
            rig.wait_until(lambda: menu not in d.find_windows(None, pid=p.pid), what="the menu to close")
            time.sleep(0.3)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=p.pid), [])

            d.click(icon, 10, 15, repeat=2)
            d.wait_window(rig.CLOCK, pid=p.pid)

            d.click(icon, 10, 15, button=3)
            rig.wait_until(lambda: [w for w in d.find_windows(None, pid=p.pid) if w not in known],
                           what="the menu")
            time.sleep(0.2)
            d.run(["xdotool", "key", "e"])
            self.assertEqual(rig.exited(p), 0)
            self.assertNotIn('"tickora"', tray_tree(d))


if __name__ == "__main__":
    rig.main()
