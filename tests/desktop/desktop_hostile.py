"""Hostile surroundings against the real program: bursts of termination signals. Whatever they
do, the program ends when it is told to."""

import os
import signal
import unittest

import rig


def burst(pid, signum, count):
    """Sends count signals as fast as a loop can, or until the process is gone."""
    for _ in range(count):
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            return


class Hostile(unittest.TestCase):
    def test_signal_burst_ends_the_program(self):
        # A "kill until it is gone" loop: far more signals than the program takes in at once.
        for name, signum in [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP)]:
            with self.subTest(name), rig.Desktop() as d:
                p = d.start_tickora()
                burst(p.pid, signum, 20000)
                self.assertEqual(rig.exited(p, timeout=10), 0, "the program did not end")


if __name__ == "__main__":
    rig.main()
