# SPDX-License-Identifier: MIT
"""The clock in a real Xfce login with session saving on, started by its autostart entry: the
logout ends it at once and writes nothing to its store, the saved session leaves it out, and the
next login has one copy with one tray icon and no box saying that another copy runs."""

import os
import unittest

import dbus

import rig
import sni
import xfce

DESKTOP_FILE = os.path.join(rig.HERE, "..", "..", "packaging", "org.varnholt.Tickora.desktop")
STORE = os.path.join("Varnholt", "VarnholtTickora 1.0.conf")


class SavedSession(unittest.TestCase):
    def items(self, tray):
        try:
            return tray.items()
        except dbus.DBusException:
            return None  # the panel's notification area is not up yet

    def assert_one_clock(self, d, session, tray):
        """Once the login has started everything, one copy runs, shows its clock and its icon."""
        copies = session.processes_of(rig.TICKORA)
        self.assertEqual(len(copies), 1, f"copies of the program at the login: {copies}")
        d.wait_window(rig.CLOCK, pid=copies[0], timeout=rig.START_TIMEOUT)
        items = rig.wait_until(lambda: self.items(tray), timeout=15, what="the tray icon")
        self.assertEqual(items, [f"org.kde.StatusNotifierItem-{copies[0]}-1/StatusNotifierItem"])
        self.assertEqual(d.find_windows(rig.BOX), [])

    def stored(self, d):
        path = os.path.join(d.config_dir, STORE)
        with open(path, "rb") as f:
            return f.read(), os.stat(path).st_mtime_ns

    def test_logout_with_saving_and_login_again(self):
        with rig.Desktop(tray="panel", tray_later=True, window_manager=False) as d:
            session = xfce.Session(d)
            session.autostart(DESKTOP_FILE, rig.TICKORA)
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])

            session.login()
            self.assert_one_clock(d, session, tray)
            rig.wait_until(lambda: rig.read_config(d) == rig.DEFAULT_STORE, what="the first run's store")
            before = self.stored(d)

            # Nothing holds the logout: the program leaves the session by itself, without asking to
            # interact with the user, and the manager ends; a manager that gave up waiting on the
            # program would have ended with it still connected.
            states = session.watch_client(rig.TICKORA)
            session.logout()
            left = lambda: session.pump() and xfce.DISCONNECTED in states and session.exit_status() is not None
            rig.wait_until(left, timeout=30, what="the program to leave the session and the session manager to end")
            self.assertEqual(session.exit_status(), 0)
            self.assertEqual(session.processes_of(rig.TICKORA), [])
            held = {xfce.WAITING_TO_INTERACT, xfce.INTERACTING, xfce.WAITING_FOR_PHASE2}
            self.assertFalse(held & set(states), f"the program's states in the session: {states}")
            self.assertEqual(self.stored(d), before, "the store was written at the logout")
            saved = session.saved_session()
            programs = [line.split("=", 1)[1] for line in saved.splitlines() if "_Program=" in line]
            self.assertIn("xfce4-panel", programs)
            self.assertNotIn(rig.TICKORA, saved)

            session.login()
            self.assert_one_clock(d, session, tray)


if __name__ == "__main__":
    rig.main()
