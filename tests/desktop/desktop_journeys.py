# SPDX-License-Identifier: MIT
"""A new user's journeys on a real desktop: the first start, then every setting changed through
the settings window with mouse and keyboard, the program ended by each exit path and started
again: every time it looks as the user left it."""

import os
import signal
import subprocess
import time
import unittest

import rig
import sni


TEXT = (255, 128, 0)
BORDER = (0, 160, 0)
PICTURE = (10, 120, 200)

# Places of the controls in the settings window's client area.
CHECK_STAY_ON_TOP = (8 + 24 + 7, 8 + 8 + 8)
CHECK_BORDER = (8 + 24 + 7, 8 + 24 + 8)
CHECK_STATUS_BAR = (8 + 24 + 7, 8 + 40 + 8)
BACKGROUND_LIST_ARROW = (8 + 88 + 113 - 8, 8 + 64 + 10)
PICTURE_BUTTON = (8 + 272 + 12, 8 + 88 + 12)
SPIN_UP = (8 + 112 + 8, 8 + 112 + 4)
SPIN_DOWN = (8 + 112 + 8, 8 + 112 + 16)
BORDER_BUTTON = (8 + 32 + 24, 8 + 144 + 12)
TEXT_BUTTON = (8 + 32 + 24, 8 + 176 + 12)
EXIT_BUTTON = (320 + 44, 40 + 12)


def store_once(d, ready, timeout=15):
    """The store once ready(store) holds, or as it stands after the timeout, for the assertions
    to say what is missing."""
    try:
        return rig.wait_until(lambda: (lambda s: s if ready(s) else None)(rig.read_config(d)), timeout=timeout)
    except AssertionError:
        return rig.read_config(d)


class Journeys(unittest.TestCase):
    def start(self, d):
        return sni.start_with_item(d)

    def open_settings(self, d, p, tray, item):
        tray.context_menu(item)  # the clock steps aside, so nothing covers the settings
        d.wait_no_window(rig.CLOCK, pid=p.pid)
        tray.click_menu(item, "Ein&stellungen")
        settings = d.wait_window(rig.SETTINGS, pid=p.pid)
        time.sleep(0.6)  # the window manager's frame
        return settings

    def choose_colour(self, d, p, button, settings, html):
        d.click(settings, *button)
        dialog = d.wait_window("^Select Color$", pid=p.pid)
        time.sleep(0.4)
        d.key(dialog, "alt+h")  # the HTML field
        d.run(["xdotool", "key", "ctrl+a"])
        d.run(["xdotool", "type", "--delay", "20", html])
        d.run(["xdotool", "key", "Return"])
        d.wait_no_window("^Select Color$", pid=p.pid)

    def assert_looks_changed(self, d, p):
        clock = d.wait_window(rig.CLOCK, pid=p.pid)
        x, y, w, h = d.geometry(clock)
        self.assertEqual((w, h), (200, 176))  # the status bar is shown
        time.sleep(0.5)
        img = d.image(d.screenshot(os.path.join(d.tmp, f"look-{time.monotonic()}.png"), clock))
        self.assertGreater(img.count(TEXT), 30)
        self.assertGreater(img.count(BORDER), 30)
        # The picture file fills the frame but for the text and the status bar.
        self.assertGreater(img.count(PICTURE, (0, 0, 200, 160)), 200 * 160 // 2)

    def test_first_start_on_a_fresh_account(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = self.start(d)
            self.assertEqual(rig.read_config(d), {
                "RESET": "NO", "BColor": "8388863", "Extern": "", "Pic": "0", "Fontsize": "20",
                "statusbar": "0", "stayontop": "1", "TColor": "8388608", "textborder": "1"})
            # The icon comes with the start-up load, its first reading with the first tick after it.
            rig.wait_until(lambda: tray.tooltip(item).startswith("@"), what="the reading in the tip")
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertEqual(d.geometry(clock)[2:], (200, 160))

    def test_change_everything_then_every_exit_path_keeps_it(self):
        with rig.Desktop(tray="sni") as d:
            picture = os.path.join(d.tmp, "my picture.bmp")
            subprocess.run(["convert", "-size", "240x180", "xc:rgb(10,120,200)", "BMP3:" + picture], check=True)

            p, tray, item = self.start(d)
            settings = self.open_settings(d, p, tray, item)
            self.choose_colour(d, p, TEXT_BUTTON, settings, "#ff8000")
            self.choose_colour(d, p, BORDER_BUTTON, settings, "#00a000")
            for _ in range(3):
                d.click(settings, *SPIN_UP)
            d.click(settings, *SPIN_DOWN)
            d.click(settings, *BACKGROUND_LIST_ARROW)
            time.sleep(0.4)
            d.run(["xdotool", "key", "Down", "Down", "Return"])
            d.click(settings, *CHECK_STATUS_BAR)
            d.click(settings, *CHECK_BORDER)
            d.click(settings, *CHECK_BORDER)
            d.click(settings, *CHECK_STAY_ON_TOP)
            d.click(settings, *PICTURE_BUTTON)
            dialog = d.wait_window("^Open Background-BMP$", pid=p.pid)
            time.sleep(0.5)
            d.key(dialog, "alt+n")  # the file name field
            d.run(["xdotool", "type", "--delay", "10", picture])
            d.run(["xdotool", "key", "Return"])
            d.wait_no_window("^Open Background-BMP$", pid=p.pid)

            # The dialog is gone before its handler stores the file and then the list's entry
            # that stands for it, each a write of its own.
            stored = store_once(d, lambda s: s.get("Pic") == "7")
            self.assertEqual(stored["TColor"], str(0x0080FF))
            self.assertEqual(stored["BColor"], str(0x00A000))
            self.assertEqual(stored["Fontsize"], "22")
            self.assertEqual(stored["Pic"], "7")
            self.assertEqual(stored["Extern"], picture)
            self.assertEqual(stored["statusbar"], "1")
            self.assertEqual(stored["textborder"], "1")
            self.assertEqual(stored["stayontop"], "0")
            tray.click_menu(item, "Uhrzeit an&zeigen")
            self.assert_looks_changed(d, p)

            def exit_button(p, tray, item):
                settings = self.open_settings(d, p, tray, item)
                d.click(settings, *EXIT_BUTTON)

            def close_box(p, tray, item):
                d.close_window(self.open_settings(d, p, tray, item))

            def alt_f4(p, tray, item):
                d.key(self.open_settings(d, p, tray, item), "alt+F4")

            def menu_exit(p, tray, item):
                tray.click_menu(item, "B&eenden")

            def terminate(p, tray, item):
                p.send_signal(signal.SIGTERM)

            for name, leave in [("exit button", exit_button), ("close box", close_box), ("Alt+F4", alt_f4),
                                ("tray menu", menu_exit), ("termination signal", terminate)]:
                with self.subTest(name):
                    leave(p, tray, item)
                    self.assertEqual(rig.exited(p), 0)
                    self.assertEqual(rig.read_config(d), stored)
                    p, tray, item = self.start(d)
                    self.assert_looks_changed(d, p)


if __name__ == "__main__":
    rig.main()
