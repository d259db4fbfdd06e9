# SPDX-License-Identifier: MIT
"""The program's own windows stand above its clock while they are open, on each window manager the
rig offers (openbox, xfwm4, GNOME Shell, sway): the colour dialog, the picture dialog, the about
window and an error box, each opened from the settings window while the clock stays on top at its
starting place and ticks on; once each is closed, the ticks have the clock on top again. The
ticks are seen in the tray tip, which carries the reading: each desktop gets a tray watcher."""

import os
import shutil
import unittest

import gnome
import rig
import sni
import sway
from workspaces import stacking

# Places in the settings window's client area.
TEXT_BUTTON = (8 + 32 + 24, 8 + 176 + 12)
PICTURE_BUTTON = (8 + 272 + 12, 8 + 88 + 12)
INFO_BUTTON = (320 + 44, 256 + 12)
CHECK_BORDER = (8 + 24 + 7, 8 + 24 + 8)


def block_store(d):
    """A file where the store's folder belongs: every change from now on is refused."""
    folder = os.path.join(d.config_dir, "Varnholt")
    shutil.rmtree(folder)
    open(folder, "w").close()


# Each window: what opens it from the settings window, and its title.
WINDOWS = [
    ("colour dialog", None, TEXT_BUTTON, "^Select Color$"),
    ("picture dialog", None, PICTURE_BUTTON, "^Open Background-BMP$"),
    ("about window", None, INFO_BUTTON, "^Form2$"),
    ("error box of a refused change", block_store, CHECK_BORDER, rig.BOX),
]


class OnX:
    """A window manager of X windows: input as the rig sends it (xdotool, or the GNOME rig's
    compositor), the stacking order as the window manager reports it, bottom to top."""

    # The clock is raised by each tick, and so is on top again once the window has closed.
    raises = True

    def __init__(self, d):
        self.d = d

    def open_settings(self, p, clock):
        # The clock's own menu, which leaves the clock shown.
        self.d.click(clock, 60, 60, button=3)
        rig.wait_until(lambda: self.d.popups(p.pid, besides=(clock,)), what="the clock's menu")
        self.choose(clock, "s")

    def choose(self, clock, key):
        self.d.run(["xdotool", "key", key])

    def click(self, wid, at):
        self.d.click(wid, *at)

    def order(self):
        return stacking(self.d)

    def close(self, wid):
        self.d.close_window(wid)


class OnGnome(OnX):
    """GNOME Shell: xdotool's keys stay inside XWayland; the rig's go through the compositor."""

    def choose(self, clock, key):
        self.d.key(clock, key)


class OnSway:
    """sway: input through its virtual pointer and keyboard, the stacking order of its floating
    windows from its tree. sway restacks no X window at the window's own request, so the clock
    comes back on top only when it is given the focus."""

    raises = False

    def __init__(self, d):
        self.d = d

    def open_settings(self, p, clock):
        rig.wait_until(lambda: (self.d.content(clock) or [None])[:2] == (424, 104), timeout=30,
                       what="the clock at its place")
        x, y, _, _ = self.d.content(clock)
        self.d.click_at(x + 60, y + 60, button=3)
        rig.wait_until(lambda: self.d.popups(p.pid, besides=(clock,)), what="the clock's menu")
        self.d.press_key(ord("s"))

    def click(self, wid, at):
        x, y, _, _ = rig.wait_until(lambda: self.d.content(wid), what="sway to map the window")
        # A click that comes with the pointer's first motion into the settings window was seen
        # lost there: the pointer moves within the window first.
        self.d.pointer(x + at[0] - 5, y + at[1])
        self.d.click_at(x + at[0], y + at[1])

    def order(self):
        found = []

        def walk(node):
            found.extend(n.get("window") for n in node.get("floating_nodes", []))
            for child in node.get("nodes", []):
                walk(child)
        walk(self.d.tree())
        return found

    def close(self, wid):
        self.d.swaymsg(f"[id={wid}] kill")


def ticks_pass(tray, item, timeout=5):
    """Whether the tick runs: the tip's reading changes within the timeout (every 0.864 s)."""
    first = tray.tooltip(item)
    try:
        rig.wait_until(lambda: tray.tooltip(item) != first, timeout=timeout, interval=0.1)
        return True
    except AssertionError:
        return False


class Dialogs(unittest.TestCase):
    # A click served inside a tick opens its window there, and that tick waits for it to close:
    # the clock stands still under it. The window is opened again until the ticks run beside it.
    ATTEMPTS = 4

    def journey(self, d, driver):
        p = d.start_tickora()
        tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
        item = rig.wait_until(tray.items, what="the tray item")[0]
        clock = d.wait_window(rig.CLOCK, pid=p.pid)
        driver.open_settings(p, clock)
        settings = d.wait_window(rig.SETTINGS, pid=p.pid)
        rig.wait_until(lambda: settings in driver.order(), what="the settings window managed")
        for name, prepare, button, title in WINDOWS:
            with self.subTest(name):
                if prepare:
                    prepare(d)
                for attempt in range(self.ATTEMPTS):
                    driver.click(settings, button)
                    window = d.wait_window(title, pid=p.pid)
                    try:
                        rig.wait_until(lambda: window in driver.order(), what=f"the {name} managed")
                        # Ticks pass with the window open, each raising the clock as it stood before.
                        ticking = ticks_pass(tray, item)
                        if ticking:
                            order = driver.order()
                            self.assertGreater(order.index(window), order.index(clock),
                                               f"the clock lies over the {name}")
                    finally:
                        driver.close(window)
                        d.wait_no_window(title, pid=p.pid)
                    if ticking:
                        break
                else:
                    self.fail(f"the clock never ticked with the {name} open")
                if driver.raises:
                    rig.wait_until(lambda: driver.order()[-1] == clock, what="the clock on top again")
        self.assertIsNone(p.poll())

    def test_openbox(self):
        with rig.Desktop(tray="sni") as d:
            self.journey(d, OnX(d))

    def test_xfwm4(self):
        with rig.Desktop(window_manager="xfwm4") as d:
            d.start_watcher()
            self.journey(d, OnX(d))

    def test_gnome_shell(self):
        with gnome.GnomeDesktop() as d:
            # Stock GNOME has no tray: the watcher only lets the test read the tip.
            d.start_watcher()
            self.journey(d, OnGnome(d))

    # swaybar's tray is the watcher.
    @unittest.skipIf(sway.available(), sway.available())
    def test_sway(self):
        with sway.Sway() as d:
            self.journey(d, OnSway(d))


if __name__ == "__main__":
    rig.main()
