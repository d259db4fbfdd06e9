# SPDX-License-Identifier: MIT
"""The tray icon follows the session as real logins go: a watcher or a real panel that comes after
the clock, a watcher that answers late, with errors, turns the item away or starts anew, a bus
stalled at the start or started anew at the same address. The item is registered within a few
seconds of a watcher that takes it, the bus name is taken and Activate served once the bus answers,
and a closed clock is always reachable: a second start brings it forward unless the running copy's
icon is shown in a tray."""

import os
import time
import unittest

import dbus

import rig
import sni

# A watcher's item, or the bus's name, within this long of the watcher or bus being there.
FEW_SECONDS = 8


def item_registered(d, timeout=FEW_SECONDS):
    tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
    items = rig.wait_until(tray.items, timeout=timeout, what="the tray item")
    return tray, items


def name_owned(d):
    bus = dbus.bus.BusConnection(d.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        return bus.name_has_owner("org.varnholt.Tickora")
    finally:
        bus.close()


def activate_over_bus(d):
    bus = dbus.bus.BusConnection(d.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        app = bus.get_object("org.varnholt.Tickora", "/org/varnholt/Tickora")
        app.Activate(dbus.Dictionary({}, signature="sv"), dbus_interface="org.freedesktop.Application", timeout=10)
    finally:
        bus.close()


def log(proc):
    with open(proc.log_path) as f:
        return f.read()


def panel_icons(d):
    """How many icons the panel draws: runs of columns, wider than a stray line, that differ from
    the panel's own background along its whole length."""
    panel = max(d.find_windows("^xfce4-panel$", by="class"), key=lambda w: d.geometry(w)[2])
    x, y, width, height = d.geometry(panel)
    shot = d.image(d.screenshot(os.path.join(d.tmp, "panel.png")))
    background = shot.pixel(x + width - 2, y + height // 2)
    drawn = [any(shot.pixel(column, row) != background for row in range(y + 2, y + height - 2))
             for column in range(x, x + width)]
    runs, length = 0, 0
    for filled in drawn + [False]:
        if filled:
            length += 1
            continue
        if length >= 8:
            runs += 1
        length = 0
    return runs


def second_start_brings_clock_back(test, d, first):
    test.assertEqual(rig.close_clock_and_start_again(d, first), 0)
    d.wait_window(rig.CLOCK, pid=first.pid, timeout=FEW_SECONDS)


def second_start_leaves_clock_closed(test, d, first):
    test.assertEqual(rig.close_clock_and_start_again(d, first), 0)
    # Nothing to wait for: the clock must stay away a while after the box is answered.
    time.sleep(1.0)
    test.assertEqual(d.find_windows(rig.CLOCK, pid=first.pid), [])


class TrayFollowsSession(unittest.TestCase):
    def test_a_watcher_after_the_clock_gets_the_item(self):
        with rig.Desktop(tray="bus") as d:
            first = d.start_tickora()
            # No tray yet: nothing shows the icon, so a second start brings a closed clock back.
            second_start_brings_clock_back(self, d, first)
            time.sleep(3)
            d.start_watcher()
            item_registered(d)
            second_start_leaves_clock_closed(self, d, first)

    def test_a_watcher_that_answers_late_gets_the_item(self):
        for delay in ("0.7", "1", "3"):
            with self.subTest(delay=delay), rig.Desktop(tray="sni", watcher_args=["--delay", delay]) as d:
                first = d.start_tickora()
                item_registered(d)
                rig.wait_until(lambda: name_owned(d), timeout=FEW_SECONDS, what="the bus name")
                second_start_leaves_clock_closed(self, d, first)
                activate_over_bus(d)
                d.wait_window(rig.CLOCK, pid=first.pid)

    def test_a_panel_after_the_clock_shows_the_item(self):
        # The panel offers both trays; it shows our item from its own watcher, and one icon only.
        with rig.Desktop(tray="panel", tray_later=True) as d:
            first = d.start_tickora()
            rig.wait_until(lambda: name_owned(d), timeout=FEW_SECONDS, what="the bus name")
            second_start_brings_clock_back(self, d, first)
            d.start_panel()
            _, items = item_registered(d)
            self.assertEqual(len(items), 1, items)
            rig.wait_until(lambda: panel_icons(d) == 1, timeout=FEW_SECONDS, what="one icon in the panel")
            second_start_leaves_clock_closed(self, d, first)
            self.assertEqual(panel_icons(d), 1)

    def test_a_watcher_that_answers_with_errors_is_still_there(self):
        # An error is an answer: neither a silent watcher nor a bus gone. The item goes to the
        # watcher; whether it is seen is the hosts' word, as the watcher's own gives none.
        for hosted, second_start in ((True, second_start_leaves_clock_closed),
                                     (False, second_start_brings_clock_back)):
            args = ["--error"] + ([] if hosted else ["--host-gone"])
            with self.subTest(host_on_the_bus=hosted), rig.Desktop(tray="sni", watcher_args=args) as d:
                first = d.start_tickora(env={"QT_LOGGING_RULES": "tickora.sessionbus.info=true"})
                said = "the tray's watcher answered with an error (org.freedesktop.DBus.Error.UnknownProperty)"
                rig.wait_until(lambda: said in log(first), timeout=FEW_SECONDS, what=repr(said))
                item_registered(d)
                rig.wait_until(lambda: name_owned(d), timeout=FEW_SECONDS, what="the bus name")
                second_start(self, d, first)
                if hosted:
                    activate_over_bus(d)
                    d.wait_window(rig.CLOCK, pid=first.pid)
                self.assertNotIn("did not answer", log(first))

    def test_a_refused_item_leaves_the_clock_reachable(self):
        with rig.Desktop(tray="sni", watcher_args=["--refuse"]) as d:
            first = d.start_tickora()
            rig.wait_until(lambda: name_owned(d), timeout=FEW_SECONDS, what="the bus name")
            second_start_brings_clock_back(self, d, first)

    def test_a_bus_stalled_at_the_start_is_joined_once_it_answers(self):
        with rig.Desktop(tray="sni") as d:
            d.stall_bus(3.0)
            first = d.start_tickora()
            rig.wait_until(lambda: name_owned(d), timeout=FEW_SECONDS + 3, what="the bus name")
            item_registered(d)
            second_start_leaves_clock_closed(self, d, first)
            activate_over_bus(d)
            d.wait_window(rig.CLOCK, pid=first.pid)

    def test_a_bus_started_anew_is_joined_again(self):
        with rig.Desktop(tray="sni") as d:
            first = d.start_tickora()
            item_registered(d)
            rig.wait_until(lambda: name_owned(d), what="the bus name")
            d.restart_bus()
            # The new bus without a tray: the name again, and a closed clock brought back.
            rig.wait_until(lambda: name_owned(d), timeout=FEW_SECONDS + 8, what="the bus name on the new bus")
            second_start_brings_clock_back(self, d, first)
            d.start_watcher()
            item_registered(d)
            second_start_leaves_clock_closed(self, d, first)
            activate_over_bus(d)
            d.wait_window(rig.CLOCK, pid=first.pid)


if __name__ == "__main__":
    rig.main()
