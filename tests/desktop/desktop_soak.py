# SPDX-License-Identifier: MIT
"""The soak: ten minutes (TICKORA_SOAK_MINUTES) of settings changes, tray clicks and listener
traffic against the running program. It never stops ticking, shows no error box, and its
resident memory stays flat. Runs only when TICKORA_SOAK=1; otherwise it is skipped.

The memory bound: resident memory may grow by at most 4 MiB from the end of the first minute
to the end. Allocator and font caches settle within the first minute; a leak of one kilobyte a
tick would add 12 MiB in ten minutes, three times the bound."""

import os
import socket
import time
import unittest

import rig
import sni

BOUND_KIB = 4 * 1024


@unittest.skipUnless(os.environ.get("TICKORA_SOAK") == "1", "the soak runs only with TICKORA_SOAK=1")
class Soak(unittest.TestCase):
    def test_soak(self):
        minutes = float(os.environ.get("TICKORA_SOAK_MINUTES", "10"))
        with rig.Desktop(tray="sni") as d:
            p = d.start_tickora()
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            item = rig.wait_until(tray.items, what="the tray item")[0]
            start = time.monotonic()
            end = start + minutes * 60
            baseline = None
            last_tip, last_change = tray.tooltip(item), time.monotonic()
            rounds = 0
            while time.monotonic() < end:
                rounds += 1
                # Tray: hide the clock, open the settings, change things, show the clock.
                tray.context_menu(item)
                tray.click_menu(item, "Ein&stellungen")
                settings = d.wait_window(rig.SETTINGS, pid=p.pid)
                time.sleep(0.3)
                d.click(settings, 8 + 24 + 7, 8 + 24 + 8)        # border off / on
                d.click(settings, 8 + 112 + 8, 8 + 112 + 4)      # font size up
                d.click(settings, 8 + 24 + 7, 8 + 40 + 8)        # status bar on / off
                d.click(settings, 8 + 112 + 8, 8 + 112 + 16)     # font size down
                tray.activate(item)
                d.wait_window(rig.CLOCK, pid=p.pid)
                # Listener traffic: a message, a silent client, an oversize message.
                for payload in (b"soak\n", b"", b"q" * 6000):
                    try:
                        with socket.create_connection(("127.0.0.1", 6711), timeout=1) as s:
                            s.sendall(payload)
                            s.settimeout(0.2)
                            try:
                                s.recv(8)
                            except OSError:
                                pass
                    except OSError:
                        pass
                # Ticking and quiet.
                tip = tray.tooltip(item)
                if tip != last_tip:
                    last_tip, last_change = tip, time.monotonic()
                self.assertLess(time.monotonic() - last_change, 5, "the tip stood still")
                self.assertEqual(d.find_windows(rig.BOX, pid=p.pid), [], "an error box")
                self.assertIsNone(p.poll())
                if baseline is None and time.monotonic() - start >= min(60, minutes * 30):
                    baseline = rig.rss_kib(p.pid)
                time.sleep(1.0)
            final = rig.rss_kib(p.pid)
            print(f"soak: {rounds} rounds, resident memory {baseline} KiB after the first minute, {final} KiB at the end")
            self.assertIsNotNone(baseline)
            self.assertLess(final - baseline, BOUND_KIB)


if __name__ == "__main__":
    rig.main()
