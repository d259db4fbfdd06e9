# SPDX-License-Identifier: MIT
"""The clock on sway (sway.py): sway centres the windows it floats and draws their title bars
itself, so the clock is put back at its place once mapped and a move by the title bar is stored
though the window has no frame of its own; its menu opens the settings; swaybar, which draws no
menu of an icon's own, asks the program for it at the right-click's point; a bar started after the
clock takes its icon; a second start says so, and brings a closed clock back where no tray shows
the icon."""

import os
import time
import unittest

import rig
import sni
import sway

RETURN = 0xFF0D

WHY_NOT = sway.available()


def back_to_the_clock(d, p, settings):
    """Return in the settings window: its Clock button is the default one, so the clock comes back."""
    rig.wait_until(lambda: d.focused() == settings, what="the settings window to have the focus")
    d.press_key(RETURN)
    d.wait_no_window(rig.SETTINGS, pid=p.pid)
    d.wait_window(rig.CLOCK, pid=p.pid)


def menu_of(d, pid, clock):
    """The program's menu, once it is open."""
    return rig.wait_until(lambda: d.popups(pid, besides=(clock,)), timeout=10, what="the program's menu")[0]


def close_clock_and_start_again(d, first):
    """Closes the running copy's clock as sway's kill does, starts a second copy, answers its
    message and returns the second copy's exit status."""
    clock = d.wait_window(rig.CLOCK, pid=first.pid)
    rig.wait_until(lambda: d.node(clock), what="sway to map the clock")
    d.swaymsg(f"[id={clock}] kill")
    d.wait_no_window(rig.CLOCK, pid=first.pid)
    second = d.start_tickora(wait_for_clock=False)
    box = d.wait_window(rig.BOX, pid=second.pid, timeout=rig.START_TIMEOUT)
    rig.wait_until(lambda: d.focused() == box, what="the box to have the focus")
    d.press_key(RETURN)
    return rig.exited(second)


def distance(point, rect):
    """How far the point lies outside the rectangle (x, y, width, height), across and down."""
    x, y, w, h = rect
    return max(x - point[0], point[0] - (x + w), 0) + max(y - point[1], point[1] - (y + h), 0)


@unittest.skipIf(WHY_NOT, WHY_NOT)
class Sway(unittest.TestCase):
    def test_clock_at_its_place_once_mapped_and_moved_by_the_user(self):
        with sway.Sway() as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            # sway centres it; the program puts it back at its designed place.
            rig.wait_until(lambda: (d.content(clock) or [None])[:2] == (424, 104), timeout=30, what="the clock at 424,104")
            self.assertEqual(d.geometry(clock)[:2], (424, 104))
            self.assertNotIn("Position", rig.read_config(d))

            # Dragged by the title bar sway draws: no frame of the window's own, still the user's move.
            bx, by, bw, bh = d.title_bar(clock)
            d.drag((bx + 60, by + bh // 2), (bx + 60 + 250, by + bh // 2 + 200))
            rig.wait_until(lambda: "Position" in rig.read_config(d), timeout=15, what="the place to be stored")
            moved = d.geometry(clock)[:2]
            self.assertEqual(rig.read_config(d)["Position"], f'"{moved[0]},{moved[1]}"')
            self.assertEqual(moved, (674, 304))
            p.terminate()
            rig.exited(p)
            stored = rig.read_config(d)["Position"]

            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            rig.wait_until(lambda: (d.content(clock) or [None])[:2] == moved, timeout=30, what="the clock at its stored place")
            self.assertEqual(rig.watch(lambda: rig.read_config(d).get("Position"), 1.5), {stored})

    def test_the_clock_menu_runs_the_entry_clicked(self):
        # XWayland under sway may take a click that comes with the motion to its point a
        # motion's length further on: from the menu's corner, where it opens under the pointer,
        # to "Einstellungen" and as far again, into "Beenden". Both clicks come at once with
        # their motions, as from a tool that clicks at a point; several runs, from a few places.
        with sway.Sway() as d:
            p = d.start_tickora(env={"QT_LOGGING_RULES": "tickora.pointer.info=true"})
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            rig.wait_until(lambda: (d.content(clock) or [None])[:2] == (424, 104), timeout=30, what="the clock at its place")
            for run in range(5):
                x, y, _, _ = d.geometry(clock)
                d.click_at(x + 40 + 4 * run, y + 40 + 3 * run, button=3, at_once=True)
                menu = menu_of(d, p.pid, clock)
                mx, my, mw, mh = d.geometry(menu)
                if run == 0:
                    d.screenshot(os.path.join(d.tmp, "sway-clock-menu.png"), menu)
                # "Einstellungen", the second of the entries, at a third of its width.
                d.click_at(mx + mw // 3, my + 30, at_once=True)
                rig.wait_until(lambda: p.poll() is not None or d.find_windows(rig.SETTINGS, pid=p.pid),
                               what="the settings window")
                self.assertIsNone(p.poll(), f"the program ended at run {run}")
                back_to_the_clock(d, p, d.wait_window(rig.SETTINGS, pid=p.pid))
            self.assertIsNone(p.poll())

    def test_tray_right_click_opens_the_programs_menu_there(self):
        # On a bar at the bottom the menu cannot open below the point it is asked at.
        for bar in ("top", "bottom"):
            with self.subTest(bar=bar), sway.Sway(bar=bar) as d:
                p = d.start_tickora()
                clock = d.wait_window(rig.CLOCK, pid=p.pid)
                icon = rig.wait_until(d.tray_icon, timeout=20, what="the icon in swaybar's tray")
                ix, iy, iw, ih = icon
                at = (ix + iw // 2, iy + ih // 2)
                width, height = d.size
                # A few rounds, the entry chosen by the pointer and by its key in turn: the menu
                # opens again once the settings are closed.
                for run in range(3):
                    d.click_at(*at, button=3)
                    menu = menu_of(d, p.pid, clock)
                    # The right-click hides the clock, as a tray's own menu does.
                    d.wait_no_window(rig.CLOCK, pid=p.pid)
                    mx, my, mw, mh = d.geometry(menu)
                    if run == 0:
                        d.output_screenshot(os.path.join(d.tmp, f"sway-tray-menu-{bar}.png"))
                    # At the point swaybar gave, the right-click's, moved only as far as keeps it
                    # whole on the screen.
                    self.assertLessEqual(distance(at, (mx, my, mw, mh)), 8, (at, (mx, my, mw, mh)))
                    self.assertGreaterEqual(mx, 0)
                    self.assertGreaterEqual(my, 0)
                    self.assertLessEqual(mx + mw, width)
                    self.assertLessEqual(my + mh, height)

                    if run % 2 == 0:
                        # "Einstellungen", the second of its three entries.
                        d.click_at(mx + mw // 3, my + mh // 2)
                    else:
                        d.press_key(ord("s"))  # Ein&stellungen
                    settings = d.wait_window(rig.SETTINGS, pid=p.pid)
                    rig.wait_until(lambda: not d.popups(p.pid), what="the menu to close")
                    self.assertEqual(rig.watch(p.poll, 1.0), {None})
                    back_to_the_clock(d, p, settings)
                self.assertIsNone(p.poll())

    def test_a_bar_after_the_clock_hosts_the_item(self):
        with sway.Sway(bar_later=True) as d:
            first = d.start_tickora()
            # No bar, no tray: a second start brings the closed clock back.
            self.assertEqual(close_clock_and_start_again(d, first), 0)
            d.wait_window(rig.CLOCK, pid=first.pid, timeout=8)
            d.start_bar()
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            items = rig.wait_until(tray.items, timeout=8, what="the item at swaybar's watcher")
            self.assertEqual(len(items), 1, items)
            rig.wait_until(d.tray_icon, timeout=8, what="the icon in swaybar's tray")
            # The icon is the way back now: the clock stays closed.
            self.assertEqual(close_clock_and_start_again(d, first), 0)
            time.sleep(1.0)
            self.assertEqual(d.find_windows(rig.CLOCK, pid=first.pid), [])
            self.assertIsNone(first.poll())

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
