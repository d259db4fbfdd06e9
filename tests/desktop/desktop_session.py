# SPDX-License-Identifier: MIT
"""The clock under a real X session manager (xsm): a checkpoint while the session goes on leaves
the clock ticking with its tray icon and the program out of the session saved; the end of the
session ends the program and takes the icon away. xsm starts the clock itself from the session's
start-up list, as a login would."""

import os
import subprocess
import time
import unittest

import rig
import sni


class SessionManager(unittest.TestCase):
    def press_menu_entry(self, d, wid, at, entry_offset):
        """Opens one of xsm's menu buttons and lets go over an entry, as a user does."""
        gx, gy, _, _ = d.geometry(wid)
        d.run(["xdotool", "mousemove", str(gx + at[0]), str(gy + at[1])])
        d.run(["xdotool", "mousedown", "1"])
        time.sleep(0.5)
        d.run(["xdotool", "mousemove", str(gx + at[0]), str(gy + at[1] + entry_offset)])
        time.sleep(0.3)
        d.run(["xdotool", "mouseup", "1"])

    def saved_session(self, d, name):
        """The text of the session xsm saved under that name, once it has written it (in one go,
        as its file is small)."""
        path = os.path.join(d.env["HOME"], f".XSM-{name}")
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return f.read()

    def test_checkpoint_keeps_the_clock_and_the_end_of_the_session_ends_it(self):
        with rig.Desktop(tray="sni") as d:
            with open(os.path.join(d.env["HOME"], ".xsmstartup"), "w") as f:
                f.write(rig.TICKORA + "\n")
            d.spawn(["xsm"])
            manager = d.wait_window("^xsm: ")
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            item = rig.wait_until(tray.items, timeout=15, what="the tray item")[0]
            clock = d.wait_window(rig.CLOCK)
            pid = int(d.run(["xdotool", "getwindowpid", str(clock)]).stdout)
            time.sleep(0.5)

            # A checkpoint under a new session name: every program is asked to save.
            d.click(manager, 40, 50)
            dialog = d.wait_window("^Checkpoint$")
            time.sleep(0.5)
            d.click(dialog, 174, 17)
            d.run(["xdotool", "type", "everyday"])
            d.click(dialog, 56, 136)
            rig.wait_until(lambda: d.window_name(manager) == "xsm: everyday", what="the checkpoint")
            # xsm leaves a program that asks never to be restarted out of the session it saves.
            saved = rig.wait_until(lambda: self.saved_session(d, "everyday"), what="the saved session")
            self.assertNotIn(rig.TICKORA, saved)
            time.sleep(0.5)

            # The clock goes on as before: the icon is there, its tip and the frames move.
            self.assertEqual(tray.items(), [item])
            tip = tray.tooltip(item)
            rig.wait_until(lambda: tray.tooltip(item) != tip, timeout=5, what="the tip to move on")
            a = d.screenshot(os.path.join(d.tmp, "after-checkpoint-1.png"), clock)
            time.sleep(0.5)
            b = d.screenshot(os.path.join(d.tmp, "after-checkpoint-2.png"), clock)
            self.assertTrue(rig.images_differ(a, b))

            # The session ends (shutdown with a checkpoint): the program leaves, icon and all.
            self.press_menu_entry(d, manager, (150, 50), 28)
            dialog = d.wait_window("^Shutdown$")
            time.sleep(0.5)
            d.click(dialog, 48, 136)
            rig.wait_until(lambda: not os.path.exists(f"/proc/{pid}"), timeout=15, what="the program to end")
            rig.wait_until(lambda: tray.items() == [], what="the item to go")


if __name__ == "__main__":
    rig.main()
