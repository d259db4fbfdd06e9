# SPDX-License-Identifier: MIT
"""The message listener of the running program: it answers, survives a flood without slowing the
clock or growing, and a taken port costs nothing but the listener."""

import socket
import time
import unittest

import rig
import sni

PORT = 6711


def send(message, timeout=5):
    with socket.create_connection(("127.0.0.1", PORT), timeout=timeout) as s:
        s.sendall(message)
        data = b""
        try:
            while True:
                chunk = s.recv(100)
                if not chunk:
                    break
                data += chunk
        except (ConnectionResetError, socket.timeout):
            pass
        return data


class Listener(unittest.TestCase):
    def start(self, d, env=None):
        return sni.start_with_item(d, env=env)

    def test_message_is_acknowledged_and_flood_leaves_clock_ticking(self):
        with rig.Desktop(tray="sni") as d:
            p, tray, item = self.start(d)
            rig.wait_until(lambda: self._answers(), what="the listener")
            self.assertEqual(send(b"hello\n"), b"OK\n")
            self.assertEqual(send(b"x" * 10000), b"")

            time.sleep(1)
            before = rig.rss_kib(p.pid)
            # Hundreds of connections at once, some silent, some sending garbage or too much.
            with rig.Flood(PORT):
                tips = rig.watch(lambda: tray.tooltip(item), 6)
            # The reading moves on every 0.864 s: six seconds show several.
            self.assertGreaterEqual(len(tips), 4, tips)
            # Buffers are capped per connection and connections are capped: well under 30 MiB more.
            self.assertLess(rig.rss_kib(p.pid) - before, 30 * 1024)
            # Once the flood is gone, messages are served again.
            rig.wait_until(lambda: self._answers(), timeout=60, what="the listener after the flood")
            self.assertIsNone(p.poll())

    def test_taken_port_leaves_the_program_running(self):
        holder = socket.socket()
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("0.0.0.0", PORT))
        holder.listen(1)
        try:
            with rig.Desktop(tray="sni") as d:
                p, tray, item = self.start(d, env={"QT_LOGGING_RULES": "tickora.*=true"})
                first = rig.wait_until(lambda: tray.tooltip(item), what="a tip")
                rig.wait_until(lambda: tray.tooltip(item) != first, what="the tip to change")
                self.assertIsNone(p.poll())
                # Asked, the program says why there is no listener.
                with open(p.log_path) as log:
                    self.assertIn("tickora.start: no message listener: port 6711 is taken", log.read())
        finally:
            holder.close()

    def _answers(self):
        try:
            return send(b"ping\n", timeout=2) == b"OK\n"
        except OSError:
            return False


if __name__ == "__main__":
    rig.main()
