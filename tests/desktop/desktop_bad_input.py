# SPDX-License-Identifier: MIT
"""Bad input and faults against the real program, one row a case. Every row ends the same way:
no hang, no crash, the clock still ticking, stored settings that were not touched intact, and
an error box where one is due."""

import os
import shutil
import socket
import subprocess
import time
import unittest

import rig
import sni

store = rig.store_text


def bmp_header(width, height, size=None):
    """A Windows bitmap header claiming the given size, with little or no pixel data behind it."""
    import struct
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", size or 54, 0, 0, 54) + info
    return data + b"\x00" * 30


# (row name, store text or None, how to prepare the picture path, environment, errors expected)
STORED = [
    ("every value empty", "[General]\n" + "".join(f"{k}=\n" for k in rig.DEFAULT_STORE if k != "RESET") + "RESET=NO\n", True),
    ("negative values", store(Fontsize="-20", Pic="-3", TColor="-1", BColor="-99999999999"), False),
    ("huge values", store(Fontsize="999999999", Pic="2147483647", TColor="99999999999999"), False),
    ("hexadecimal values", store(Fontsize="$1A", Pic="0x3", TColor="$FF"), False),
    # Quoted, or the store's format would trim the blanks away.
    ("values with spaces", store(Fontsize='" 24"', Pic='" 2 "', statusbar='" 1"', TColor='"  255 "'), True),
    ("picture index that is no integer", store(Pic="three"), True),
    ("values of another type", store(TColor="@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6)", Pic="1, 2"), True),
    ("byte array value", store(Extern="@ByteArray(/tmp/x.bmp)"), True),
    ("store file that is not valid at all", "\x00\xff\xfe garbage [[[ = = =\n\x01\x02", False),
    ("store file that is a binary blob", None, False),
]


class BadInput(unittest.TestCase):
    def run_row(self, config=None, env=None, expect_error=False, prepare=None, tray="sni", untouched=()):
        with rig.Desktop(tray=tray) as d:
            if config is not None:
                rig.write_config(d, config)
            if prepare:
                prepare(d)
            p = d.start_tickora(env=env, wait_for_clock=False)
            clock = d.wait_window(rig.CLOCK, pid=p.pid, timeout=rig.START_TIMEOUT)
            boxes = []
            if expect_error:
                boxes = rig.wait_until(lambda: d.find_windows(rig.BOX, pid=p.pid), what="an error box")
            # Still ticking: the frames change under any error box.
            rig.wait_ticking(d, clock)
            if not expect_error:
                self.assertEqual(d.find_windows(rig.BOX, pid=p.pid), [])
            if tray == "sni":
                tray_ = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
                self.assertEqual(len(rig.wait_until(tray_.items, what="the tray item")), 1)
            values = rig.read_config(d)
            for key in untouched:
                self.assertEqual(values.get(key), rig.DEFAULT_STORE[key], key)
            self.assertIsNone(p.poll(), "the program ended")
            for box in boxes:
                d.key(box, "Return")
            p.terminate()
            self.assertEqual(rig.exited(p), 0)
            return d

    def test_stored_values(self):
        for name, config, error in STORED:
            with self.subTest(name):
                if config is None:
                    config = os.urandom(4096).decode("latin-1")
                self.run_row(config=config, expect_error=error)

    def test_untouched_values_survive(self):
        self.run_row(config=store(Pic="oops"), expect_error=True,
                     untouched=("BColor", "TColor", "Extern", "stayontop", "textborder", "statusbar"))

    def test_picture_paths(self):
        def make(kind):
            def prepare(d):
                path = os.path.join(d.tmp, "picture.bmp")
                if kind == "empty file":
                    open(path, "wb").close()
                elif kind == "directory":
                    os.mkdir(path)
                elif kind == "not a bitmap":
                    subprocess.run(["convert", "-size", "20x20", "xc:red", "PNG:" + path], check=True)
                elif kind == "truncated bitmap":
                    subprocess.run(["convert", "-size", "200x150", "xc:red", "BMP3:" + path], check=True)
                    with open(path, "r+b") as f:
                        f.truncate(300)
                elif kind == "corrupt bitmap":
                    subprocess.run(["convert", "-size", "50x50", "xc:red", "BMP3:" + path], check=True)
                    with open(path, "r+b") as f:
                        f.seek(10)
                        f.write(os.urandom(60))
                elif kind == "enormous dimensions":
                    with open(path, "wb") as f:
                        f.write(bmp_header(2000000000, 2000000000))
                elif kind == "FIFO":
                    os.mkfifo(path)
                elif kind == "device":
                    path = "/dev/zero"
                elif kind == "missing":
                    pass
                elif kind == "dangling link":
                    os.symlink("/nonexistent/target.bmp", path)
                rig.write_config(d, store(Pic="7", Extern=path))
            return prepare

        for kind in ["missing", "empty file", "directory", "not a bitmap", "truncated bitmap", "corrupt bitmap",
                     "enormous dimensions", "FIFO", "device", "dangling link"]:
            with self.subTest(kind):
                self.run_row(prepare=make(kind), untouched=("TColor", "BColor", "Fontsize"))

    def test_environment(self):
        def blocked_config(d):
            # A file where the configuration folder should be: not even root can write there.
            blocker = os.path.join(d.tmp, "blocker")
            open(blocker, "w").close()
            d.env["XDG_CONFIG_HOME"] = os.path.join(blocker, "config")

        rows = [
            ("no tray host", dict(tray="bus")),
            ("no D-Bus session bus", dict(tray=None, env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})),
            ("configuration folder cannot be written", dict(prepare=blocked_config, expect_error=True)),
            ("time zone far east", dict(env={"TZ": "Pacific/Kiritimati"})),
            ("time zone with half an hour", dict(env={"TZ": "America/St_Johns"})),
            ("time zone as a POSIX rule", dict(env={"TZ": "<+0545>-5:45"})),
            ("time zone that does not exist", dict(env={"TZ": "Nowhere/Atlantis"})),
            ("German locale", dict(env={"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"})),
            ("Turkish locale", dict(env={"LANG": "tr_TR.UTF-8", "LC_ALL": "tr_TR.UTF-8"})),
            ("right-to-left locale", dict(env={"LANG": "ar_EG.UTF-8", "LC_ALL": "ar_EG.UTF-8"})),
        ]
        for name, kwargs in rows:
            with self.subTest(name):
                self.run_row(**kwargs)

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "a host name of its own needs root")
    def test_host_name_that_does_not_resolve(self):
        with rig.Desktop(tray="sni") as d:
            # A private host name that no resolver knows, in a namespace of its own.
            p = d.spawn(["unshare", "--uts", "sh", "-c", f"hostname no-such-host.invalid && exec {rig.TICKORA}"])
            clock = d.wait_window(rig.CLOCK)
            a = d.screenshot(os.path.join(d.tmp, "a.png"), clock)
            time.sleep(4)  # past one address refresh
            b = d.screenshot(os.path.join(d.tmp, "b.png"), clock)
            self.assertTrue(rig.images_differ(a, b))
            self.assertIsNone(p.poll())
            self.assertEqual(d.find_windows(rig.BOX), [])

    def test_listener_abuse(self):
        with rig.Desktop(tray="sni") as d:
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            item = rig.wait_until(tray.items, what="the tray item")[0]

            def ack(payload):
                try:
                    with socket.create_connection(("127.0.0.1", 6711), timeout=8) as s:
                        s.sendall(payload)
                        return s.recv(16)
                except OSError:
                    return b""

            rig.wait_until(lambda: ack(b"hi\n") == b"OK\n", what="the listener")
            rows = [
                ("oversize message", lambda: ack(b"z" * 100000), b""),
                ("binary garbage", lambda: ack(bytes(range(256)) * 3 + b"\n"), b"OK\n"),
                ("silent client", lambda: ack(b""), b""),
            ]
            for name, action, expected in rows:
                with self.subTest(name):
                    self.assertEqual(action(), expected)

            with rig.Flood(6711, threads=4, per_thread=125):
                tips = rig.watch(lambda: tray.tooltip(item), 4)
            self.assertGreaterEqual(len(tips), 3)
            self.assertIsNone(p.poll())
            rig.wait_until(lambda: ack(b"again\n") == b"OK\n", timeout=60, what="the listener after the flood")


if __name__ == "__main__":
    rig.main()
