# SPDX-License-Identifier: MIT
"""A session bus, or a tray watcher on it, that never answers holds neither a first nor a second
start: the clock shows, the second start's box shows, and the copy says what it made of the
silence. (What a second start does with a tray watcher that has no host, and with a live host:
desktop_second_start.)"""

import os
import socket
import threading
import unittest

import rig

# A start that waits for the bus at all waits for Qt's 25 s or for ever; one that does not shows
# its window within a few seconds, slower only under a heavy load.
START_LIMIT = 15


class SilentSocket:
    """A unix socket that accepts every connection and reads whatever comes, never answering."""

    def __init__(self, path):
        self.path = path
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        self.server.listen(16)
        self.peers = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                peer, _ = self.server.accept()
            except OSError:
                return
            self.peers.append(peer)
            threading.Thread(target=self._drain, args=(peer,), daemon=True).start()

    @staticmethod
    def _drain(peer):
        try:
            while peer.recv(4096):
                pass
        except OSError:
            pass

    def close(self):
        self.server.close()
        for peer in self.peers:
            peer.close()


def log(proc):
    with open(proc.log_path) as f:
        return f.read()


def start_and_start_again(test, d, silent_env, before):
    """A first start on the silent bus shows its clock; a second start on it, while a copy started
    without a bus runs, shows its box: each within the limit."""
    first = d.start_tickora(env=silent_env, wait_for_clock=False)
    d.wait_window(rig.CLOCK, pid=first.pid, timeout=START_LIMIT)
    # The bus is asked in the background once the clock is up: what it made of the silence is
    # said a few seconds later, while the clock runs on.
    rig.wait_until(lambda: before in log(first), timeout=15, what=repr(before))
    test.assertIsNone(first.poll())
    first.terminate()
    test.assertEqual(rig.exited(first), 0)

    running = d.start_tickora(env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})
    second = d.start_tickora(env=silent_env, wait_for_clock=False)
    box = d.wait_window(rig.BOX, pid=second.pid, timeout=START_LIMIT)
    d.key(box, "Return")
    test.assertEqual(rig.exited(second), 0)
    test.assertIsNone(running.poll())


class SilentBus(unittest.TestCase):
    def test_a_bus_that_never_answers_holds_no_start(self):
        with rig.Desktop() as d:
            silent = SilentSocket(os.path.join(d.tmp, "silent-bus"))
            try:
                start_and_start_again(self, d, {"DBUS_SESSION_BUS_ADDRESS": f"unix:path={silent.path}"},
                                      "the session bus did not answer")
                # It was asked at all: the program tried the bus before giving up on it.
                self.assertTrue(silent.peers)
            finally:
                silent.close()

    def test_a_tray_watcher_that_never_answers_holds_no_start(self):
        with rig.Desktop(tray="sni", watcher_args=["--silent"]) as d:
            start_and_start_again(self, d, {}, "watcher on the session bus did not answer")


if __name__ == "__main__":
    rig.main()
