# SPDX-License-Identifier: MIT
"""The tray icon through a StatusNotifierItem host on a private D-Bus bus: its tip carries the
reading, Activate and ContextMenu switch the windows, the menu's entries show the clock, open the
settings and end the program, and every exit path takes the icon away."""

import os
import time
import unittest

import rig
import sni


class TrayStatusNotifier(unittest.TestCase):
    def start(self, d):
        return sni.start_with_item(d)

    def test_tip_menu_and_actions(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = self.start(d)
            first = rig.wait_until(lambda: tray.tooltip(item).startswith("@") and tray.tooltip(item),
                                   what="a reading in the tip")
            self.assertRegex(first, r"^@\d{1,3}://\d{1,2}$")
            rig.wait_until(lambda: tray.tooltip(item) != first, timeout=5, what="the tip to change")
            # The reading changes every 0.864 s; twenty identical updates a second would be noise
            # for the tray host.
            updates = tray.count_signals(item, "NewToolTip", 4.0)
            self.assertGreaterEqual(updates, 3)
            self.assertLessEqual(updates, 8)

            self.assertEqual(list(tray.menu_items(item)), ["Uhrzeit an&zeigen", "Ein&stellungen", "B&eenden"])

            # The context action hides the clock (the host shows the menu).
            tray.context_menu(item)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            tray.click_menu(item, "Ein&stellungen")
            settings = d.wait_window(rig.SETTINGS, pid=p.pid)
            time.sleep(0.5)
            d.screenshot(os.path.join(d.tmp, "settings.png"), settings)
            # Activate stands for the older tray's double-click: settings away, clock up.
            tray.activate(item)
            d.wait_window(rig.CLOCK, pid=p.pid)
            d.wait_no_window(rig.SETTINGS, pid=p.pid)

            tray.context_menu(item)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            tray.click_menu(item, "Uhrzeit an&zeigen")
            d.wait_window(rig.CLOCK, pid=p.pid)

            # A tray that draws the menu itself only announces it: the clock goes all the same.
            tray.open_menu(item)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            tray.click_menu(item, "Uhrzeit an&zeigen")
            tray.close_menu(item)
            d.wait_window(rig.CLOCK, pid=p.pid)
            # Only the clock gives way to the menu; the settings window stays.
            tray.click_menu(item, "Ein&stellungen")
            settings = d.wait_window(rig.SETTINGS, pid=p.pid)
            tray.open_menu(item)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            self.assertEqual(d.find_windows(rig.SETTINGS, pid=p.pid), [settings])

            tray.click_menu(item, "B&eenden")
            self.assertEqual(rig.exited(p), 0)
            rig.wait_until(lambda: tray.items() == [], what="the item to go")

    def test_host_asks_for_the_menu_at_a_point(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = self.start(d)
            # (point asked, where the menu's corner must lie): on the screen as asked; off its
            # right and bottom edges, on the screen whole; left of and above it, at its corner.
            for asked, corner in [((300, 200), (300, 200)), ((5000, 5000), None), ((-400, -300), (0, 0))]:
                with self.subTest(asked=asked):
                    tray.context_menu(item, *asked)
                    menu = rig.wait_until(lambda: d.popups(p.pid), what="the menu")[0]
                    x, y, w, h = d.geometry(menu)
                    if corner:
                        self.assertLess(abs(x - corner[0]) + abs(y - corner[1]), 3, (x, y))
                    self.assertGreaterEqual(x, 0)
                    self.assertGreaterEqual(y, 0)
                    self.assertLessEqual(x + w, 1024)
                    self.assertLessEqual(y + h, 768)
                    # The right-click hides the clock, as the tray's menu does.
                    d.wait_no_window(rig.CLOCK, pid=p.pid)
                    d.screenshot(os.path.join(d.tmp, "host-menu.png"))
                    d.run(["xdotool", "key", "Escape"])
                    rig.wait_until(lambda: not d.popups(p.pid), what="the menu to close")
                    tray.activate(item)
                    d.wait_window(rig.CLOCK, pid=p.pid)

            # Its entries are the program's: Ein&stellungen opens the settings.
            tray.context_menu(item, 300, 200)
            rig.wait_until(lambda: d.popups(p.pid), what="the menu")
            d.run(["xdotool", "key", "s"])
            d.wait_window(rig.SETTINGS, pid=p.pid)
            self.assertEqual(d.popups(p.pid), [])

    def test_exit_paths_take_the_icon_away(self):
        def exit_button(d, settings):
            d.click(settings, 320 + 44, 40 + 12)

        def close_box(d, settings):
            d.close_window(settings)

        def alt_f4(d, settings):
            d.key(settings, "alt+F4")

        def alt_x(d, settings):
            d.key(settings, "alt+x")

        def terminate(d, settings):
            d.procs[-1].terminate()

        for name, action in [("exit button", exit_button), ("close box", close_box), ("Alt+F4", alt_f4),
                             ("Alt+X", alt_x), ("termination signal", terminate)]:
            with self.subTest(name), rig.Desktop(tray="sni") as d:
                p, tray, item = self.start(d)
                tray.click_menu(item, "Ein&stellungen")
                settings = d.wait_window(rig.SETTINGS, pid=p.pid)
                time.sleep(0.5)  # the window manager's frame
                action(d, settings)
                self.assertEqual(rig.exited(p), 0)
                self.assertEqual(tray.items(), [])

    def test_store_full_of_malformed_values_keeps_clock_and_icon(self):
        with rig.Desktop(tray="sni") as d:
            rig.write_config(d, "[General]\nRESET=NO\nFontsize=-99999999999\nPic=$$\nstatusbar=\n"
                                "stayontop=@Variant(junk)\nTColor=1, 2, 3\nBColor=-5\ntextborder=yes\n"
                                "Extern=/dev/zero\n")
            p, tray, item = self.start(d)
            # One box tells of every value that cannot be read or converted; the clock goes on under it.
            rig.wait_until(lambda: d.find_windows(rig.BOX, pid=p.pid), what="the error box")
            time.sleep(0.5)
            d.screenshot(os.path.join(d.tmp, "malformed-store.png"))
            first = rig.wait_until(lambda: tray.tooltip(item), what="a tip")
            rig.wait_until(lambda: tray.tooltip(item) != first, what="the tip to change")
            self.assertEqual(len(d.find_windows(rig.BOX, pid=p.pid)), 1, "more than one error box")
            for box in d.find_windows(rig.BOX, pid=p.pid):
                d.key(box, "Return")
            d.wait_no_window(rig.BOX, pid=p.pid)
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            a = d.screenshot(os.path.join(d.tmp, "m1.png"), clock)
            time.sleep(0.5)
            b = d.screenshot(os.path.join(d.tmp, "m2.png"), clock)
            self.assertTrue(rig.images_differ(a, b))
            self.assertIsNone(p.poll())
            values = rig.read_config(d)
            self.assertEqual(values["Fontsize"], "20")
            self.assertEqual(values["Extern"], "/dev/zero")

    def test_info_opens_the_about_window_modally(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = self.start(d)
            tray.click_menu(item, "Ein&stellungen")
            settings = d.wait_window(rig.SETTINGS, pid=p.pid)
            time.sleep(0.5)
            d.click(settings, 320 + 44, 256 + 12)
            about = d.wait_window("^Form2$", pid=p.pid)
            self.assertIn("_NET_WM_STATE_MODAL", d.window_state(about))
            self.assertEqual(d.geometry(about)[2:], (295, 260))
            time.sleep(0.5)
            d.screenshot(os.path.join(d.tmp, "about.png"), about)
            # The settings window takes no input while the about window is up.
            d.click(settings, 320 + 44, 40 + 12)
            time.sleep(0.3)
            self.assertIsNone(p.poll())
            d.click(about, 200 + 44, 232 + 12)
            d.wait_no_window("^Form2$", pid=p.pid)
            self.assertIsNone(p.poll())


if __name__ == "__main__":
    rig.main()
