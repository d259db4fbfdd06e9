# SPDX-License-Identifier: MIT
"""Where no tray shows an icon (a bare window manager, stock GNOME): the clock window carries the
program's menu, and the clock comes back where the user left it, whole on the screen it starts on.
(A second start, which brings a closed clock back there: desktop_second_start.)"""

import os
import time
import unittest

import rig


def frame(d, wid):
    """The window manager's frame round a client window: (x, y, width, height)."""
    out = d.run(["xwininfo", "-frame", "-id", str(wid)]).stdout
    extents = d.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"]).stdout
    left, right, top, bottom = [int(v) for v in extents.split("=")[1].split(",")]
    x, y, w, h = d.geometry(wid)
    return (x - left, y - top, w + left + right, h + top + bottom)


def drag(d, wid, to):
    """Drags the window by its title bar with the mouse until its frame's corner is at to."""
    fx, fy, _, _ = frame(d, wid)
    grab = (fx + 60, fy + 8)
    d.run(["xdotool", "mousemove", str(grab[0]), str(grab[1])])
    time.sleep(0.1)
    d.run(["xdotool", "mousedown", "1"])
    steps = 8
    for i in range(1, steps + 1):
        x = grab[0] + (to[0] - fx) * i // steps
        y = grab[1] + (to[1] - fy) * i // steps
        d.run(["xdotool", "mousemove", str(x), str(y)])
        time.sleep(0.05)
    d.run(["xdotool", "mouseup", "1"])


def choose_from_clock_menu(d, clock, key):
    d.click(clock, 40, 40, button=3)
    time.sleep(0.3)
    d.run(["xdotool", "key", key])


class NoTray(unittest.TestCase):
    def test_clock_menu_opens_settings_and_ends_the_program(self):
        with rig.Desktop(tray="bus") as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(0.6)  # the frame
            d.click(clock, 40, 40, button=3)
            time.sleep(0.4)
            shot = d.screenshot(os.path.join(d.tmp, "clock-menu.png"))
            gx, gy, _, _ = d.geometry(clock)
            # The menu lies at the pointer: white entries right and below it, over the clock.
            self.assertEqual(d.image(shot).pixel(gx + 60, gy + 45), (255, 255, 255))
            d.run(["xdotool", "key", "s"])  # Ein&stellungen
            d.wait_window(rig.SETTINGS, pid=p.pid)
            # The clock stays: this menu is not the tray's.
            self.assertTrue(d.find_windows(rig.CLOCK, pid=p.pid))

            choose_from_clock_menu(d, clock, "e")  # B&eenden
            self.assertEqual(rig.exited(p), 0)

    def test_a_move_just_before_closing_is_stored(self):
        with rig.Desktop(tray="bus") as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(1.0)
            drag(d, clock, (600, 400))
            moved = frame(d, clock)
            # Closed at once, before a pause in the moves would have told of the new place.
            d.close_window(clock)
            d.wait_no_window(rig.CLOCK, pid=p.pid)
            rig.wait_until(lambda: "Position" in rig.read_config(d), what="the place to be stored")
            self.assertEqual(rig.read_config(d)["Position"], f'"{moved[0]},{moved[1]}"')

    def test_clock_comes_back_where_it_was_left(self):
        with rig.Desktop(tray="bus") as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(1.0)
            # Fresh: the designed place, and nothing stored for it while the window was mapped.
            self.assertEqual(frame(d, clock)[:2], (424, 104))
            self.assertNotIn("Position", rig.read_config(d))

            drag(d, clock, (700, 500))
            rig.wait_until(lambda: "Position" in rig.read_config(d), what="the place to be stored")
            moved = frame(d, clock)
            self.assertLess(abs(moved[0] - 700) + abs(moved[1] - 500), 4, moved)
            self.assertEqual(rig.read_config(d)["Position"], f'"{moved[0]},{moved[1]}"')
            choose_from_clock_menu(d, clock, "e")
            self.assertEqual(rig.exited(p), 0)
            config = rig.read_config(d)

            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            time.sleep(1.0)
            self.assertEqual(frame(d, clock)[:2], moved[:2])
            d.screenshot(os.path.join(d.tmp, "back.png"))
            choose_from_clock_menu(d, clock, "e")
            self.assertEqual(rig.exited(p), 0)

        # The same store on a smaller screen: the whole clock, frame and title bar, is on it.
        with rig.Desktop(tray="bus", width=640, height=480) as d:
            rig.write_config(d, "".join(f"{k}={v}\n" for k, v in config.items()))
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            rig.wait_until(lambda: frame(d, clock)[0] + frame(d, clock)[2] <= 640
                           and frame(d, clock)[1] + frame(d, clock)[3] <= 480, what="the clock on the screen")
            x, y, w, h = frame(d, clock)
            self.assertGreaterEqual(x, 0)
            self.assertGreaterEqual(y, 0)
            d.screenshot(os.path.join(d.tmp, "small-screen.png"))
            # Pulled onto the screen is not the user's move: the place they chose stays stored.
            time.sleep(1.0)
            self.assertEqual(rig.read_config(d)["Position"], config["Position"])


if __name__ == "__main__":
    rig.main()
