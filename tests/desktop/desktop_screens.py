# SPDX-License-Identifier: MIT
"""Screens that change under a running clock: a monitor unplugged pulls the clock wholly onto the
monitor left, and the place the user chose stays stored."""

import time
import unittest

import rig
from desktop_no_tray import frame


class Screens(unittest.TestCase):
    def test_monitor_unplugged_keeps_the_stored_place(self):
        # One wide screen shown as two monitors side by side, as two outputs would be.
        with rig.Desktop(width=2048, height=768) as d:
            d.run(["xrandr", "--setmonitor", "left", "1024/270x768/203+0+0", "screen"])
            d.run(["xrandr", "--setmonitor", "right", "1024/270x768/203+1024+0", "none"])
            rig.write_config(d, rig.store_text(Position='"1500,200"'))
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            rig.wait_until(lambda: frame(d, clock)[:2] == (1500, 200), what="the clock on the right-hand monitor")
            # Long after the start, as a monitor is unplugged: the clock has settled at its place.
            time.sleep(2.0)

            d.run(["xrandr", "--delmonitor", "right"])
            # The whole frame on the left-hand monitor, not only a part of it.
            rig.wait_until(lambda: frame(d, clock)[0] + frame(d, clock)[2] <= 1024, timeout=15,
                           what="the clock wholly on the monitor left")
            x, y, w, h = frame(d, clock)
            self.assertGreaterEqual(x, 0)
            self.assertEqual(y, 200)
            # The program's pull is not the user's move: through the time a move takes to be
            # stored, the stored place stays the one the user chose.
            self.assertEqual(rig.watch(lambda: rig.read_config(d).get("Position"), 2.0), {'"1500,200"'})
            self.assertEqual(frame(d, clock), (x, y, w, h))
            self.assertIsNone(p.poll())


if __name__ == "__main__":
    rig.main()
