# SPDX-License-Identifier: MIT
"""The clock window on a real X server: caption, size, place, always on top, and a moving text."""

import os
import time
import unittest

import rig
import sni


def lowest_text_row(d, wid, seconds):
    """The lowest client row that the clock text's outline reaches within the given time: the
    text bounces between the top and a turning point that follows the window's outer height."""
    lowest = -1
    deadline = time.monotonic() + seconds
    n = 0
    while time.monotonic() < deadline:
        img = d.image(d.screenshot(os.path.join(d.tmp, f"bounce-{n % 2}.png"), wid))
        n += 1
        for y in range(img.height - 1, lowest, -1):
            row = img.data[y * img.width * 3:(y + 1) * img.width * 3]
            if b"\xff\x00\x80" in row:  # the default rose-red outline
                lowest = y
                break
    return lowest


class ClockWindow(unittest.TestCase):
    def test_clock_window_appears_and_its_text_moves(self):
        with rig.Desktop() as d:
            p = d.start_tickora(env={"QT_LOGGING_RULES": "tickora.pointer.info=true"})
            wid = d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertEqual(d.window_name(wid), "Varnholt Tickora 4 PRESK")
            x, y, w, h = d.geometry(wid)
            self.assertEqual((w, h), (200, 160))
            # Placed where designed: the window manager's frame puts the client a little lower.
            self.assertTrue(420 <= x <= 440 and 100 <= y <= 140, (x, y))
            rig.wait_until(lambda: "_NET_WM_STATE_ABOVE" in d.window_state(wid), what="stay-on-top state")
            self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", d.window_state(wid))

            # The settings window handed over on its first paint and is no longer shown.
            d.wait_no_window(rig.SETTINGS, pid=p.pid)

            first = d.screenshot(os.path.join(d.tmp, "clock-1.png"), wid)
            time.sleep(1.0)
            second = d.screenshot(os.path.join(d.tmp, "clock-2.png"), wid)
            self.assertTrue(rig.images_differ(first, second))

            # The defaults of a first run: navy text with a rose-red border over the first picture.
            img = d.image(second)
            self.assertGreater(img.count((0, 0, 128)), 20)
            self.assertGreater(img.count((255, 0, 128)), 20)
            self.assertIsNone(p.poll())

            # A plain X server's clicks reach Qt as reported: the filter for XWayland's misplaced
            # clicks under sway stays out of the way.
            with open(p.log_path) as log:
                said = log.read()
            self.assertIn("clicks are taken where the X server reports them", said)
            self.assertNotIn("where the pointer last moved", said)

    def test_minimise_button_hides_the_clock_and_it_comes_back_framed(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = sni.start_with_item(d)
            wid = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(0.5)  # the window manager's frame
            before = lowest_text_row(d, wid, 6)

            # The window manager's minimise button: nothing of the clock stays on screen.
            d.run(["xdotool", "windowminimize", str(wid)])
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            time.sleep(0.5)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=p.pid), [])
            self.assertIsNone(p.poll())

            tray.click_menu(item, "Uhrzeit an&zeigen")
            wid = d.wait_window(rig.CLOCK, pid=p.pid)
            self.assertNotIn("_NET_WM_STATE_HIDDEN", d.window_state(wid))
            time.sleep(0.5)
            a = d.screenshot(os.path.join(d.tmp, "again-1.png"), wid)
            time.sleep(0.5)
            b = d.screenshot(os.path.join(d.tmp, "again-2.png"), wid)
            self.assertTrue(rig.images_differ(a, b))
            # The bounce still measures the window with its frame: the text comes down as far
            # as before (a client-sized window would turn it about 20 pixels higher).
            after = lowest_text_row(d, wid, 6)
            self.assertGreater(before, 100)
            self.assertGreaterEqual(after, before - 8, (before, after))

    def test_sharp_at_scale_factor_two(self):
        with rig.Desktop(tray="xembed", width=1600, height=1000) as d:
            p = d.start_tickora(env={"QT_SCALE_FACTOR": "2"})
            wid = d.wait_window(rig.CLOCK, pid=p.pid)
            x, y, w, h = d.geometry(wid)
            self.assertEqual((w, h), (400, 320))
            # The window stays on the screen, whatever its designed place.
            self.assertTrue(x + w <= 1600 and y + h <= 1000, (x, y))
            time.sleep(0.5)
            img = d.image(d.screenshot(os.path.join(d.tmp, "clock-x2.png"), wid))

            def split_blocks(image, colour_test):
                # A picture drawn at 1x and blown up is made of uniform 2 x 2 blocks; one drawn
                # at 2x has edges that split them.
                split = 0
                for by in range(0, image.height - 1, 2):
                    for bx in range(0, image.width - 1, 2):
                        block = {image.pixel(bx, by), image.pixel(bx + 1, by), image.pixel(bx, by + 1),
                                 image.pixel(bx + 1, by + 1)}
                        if len(block) > 1 and any(colour_test(c) for c in block):
                            split += 1
                return split

            navy = lambda c: c == (0, 0, 128)
            self.assertGreater(split_blocks(img, navy), 20)


if __name__ == "__main__":
    rig.main()
