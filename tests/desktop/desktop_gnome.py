# SPDX-License-Identifier: MIT
"""The clock on stock GNOME (GNOME Shell, no tray extension, the clock through XWayland): it shows
and ticks at the place the user left it, whole on the screen though the shell's title bar is
taller than the room kept for one, and its own menu opens the settings, a window the shell ties
to the installed desktop entry (as the dash and Alt+Tab name it). (A closed clock brought back by
starting the program again: desktop_second_start.)"""

import os
import time
import unittest

import gnome
import rig

ENTRY = os.path.join(rig.HERE, "..", "..", "packaging", "org.varnholt.Tickora.desktop")


class Gnome(unittest.TestCase):
    def test_reachable_without_a_tray(self):
        with gnome.GnomeDesktop(entry=ENTRY) as d:
            # Left by the user at the foot of the 800-pixel screen, as another window manager
            # framed it: the shell's taller frame would reach past the edge.
            rig.write_config(d, '[General]\nRESET=NO\nPosition="500,608"\n')
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(1.5)
            top = int(d.run(["xprop", "-id", str(clock), "_NET_FRAME_EXTENTS"]).stdout.split(",")[2])
            x, y, w, h = d.geometry(clock)
            self.assertEqual(x, 500)
            self.assertLessEqual(y + h, 800)
            self.assertGreaterEqual(y - top, 0)
            # Kept on the screen by the program, not moved by the user: the stored place stays.
            self.assertEqual(rig.read_config(d)["Position"], '"500,608"')
            a = d.screenshot(os.path.join(d.tmp, "gnome-clock-a.png"), clock)
            time.sleep(0.6)
            b = d.screenshot(os.path.join(d.tmp, "gnome-clock-b.png"), clock)
            self.assertTrue(rig.images_differ(a, b), "the clock does not tick")

            # Right-click on the clock: the program's menu, and its settings entry.
            d.click(clock, 60, 60, button=3)
            time.sleep(0.5)
            d.screenshot(os.path.join(d.tmp, "gnome-clock-menu.png"))
            d.key(clock, "s")
            d.wait_window(rig.SETTINGS, pid=p.pid)
            d.screenshot(os.path.join(d.tmp, "gnome-settings.png"))
            self.assertTrue(d.find_windows(rig.CLOCK, pid=p.pid))
            # The shell's own view of whose window it is: the installed program's, not an app of
            # its own made up for the window ("window:N").
            settings = rig.wait_until(lambda: [w for w in d.shell_windows() if w.get("title") == "Varnholt Tickora-Clock"],
                                      what="the shell to track the settings window")
            self.assertEqual([str(w["app-id"]) for w in settings], ["org.varnholt.Tickora.desktop"])


if __name__ == "__main__":
    rig.main()
