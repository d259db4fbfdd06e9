# SPDX-License-Identifier: MIT
"""Hostile surroundings against the real program: a picture path that keeps turning into a FIFO,
bursts of termination signals, a settings lock that cannot be had, a settings folder on a file
system that keeps no modes, peers taking every descriptor the program may open, a display that
stops answering. Whatever they do, the clock goes on ticking and the program ends when it is told
to."""

import os
import shutil
import signal
import socket
import subprocess
import threading
import time
import unittest

import rig

STORE = "VarnholtTickora 1.0.conf"
store = rig.store_text


def burst(pid, signum, count):
    """Sends count signals as fast as a loop can, or until the process is gone."""
    for _ in range(count):
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            return


class Flipper:
    """with Flipper(link, a, b): link is pointed at a and at b in turn, each time by one atomic
    rename, as fast as a loop can, while the block runs."""

    def __init__(self, link, a, b):
        self.link, self.targets = link, (a, b)
        self.stop = threading.Event()
        self.flips = 0
        self.thread = threading.Thread(target=self._run)

    def _run(self):
        spare = self.link + ".new"
        while not self.stop.is_set():
            os.symlink(self.targets[self.flips % 2], spare)
            os.replace(spare, self.link)
            self.flips += 1

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()
        return False


# Mounting changes the machine the tests run on: only a run that asks for it mounts (scripts/test).
ASKED_TO_MOUNT = os.environ.get("TICKORA_MOUNT_TESTS") == "1"
NOT_ASKED_TO_MOUNT = "mounts a file system: runs only with TICKORA_MOUNT_TESTS=1, as scripts/test sets"


class Hostile(unittest.TestCase):
    def assert_ends_on_sigterm(self, p):
        p.send_signal(signal.SIGTERM)
        self.assertEqual(rig.exited(p, timeout=10), 0, "the program did not end on SIGTERM")

    def test_signal_burst_ends_the_program(self):
        # A "kill until it is gone" loop: far more signals than the program takes in at once.
        for name, signum in [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP)]:
            with self.subTest(name), rig.Desktop() as d:
                p = d.start_tickora()
                burst(p.pid, signum, 20000)
                self.assertEqual(rig.exited(p, timeout=10), 0, "the program did not end")

    def test_picture_path_that_keeps_turning_into_a_fifo(self):
        with rig.Desktop() as d:
            picture = os.path.join(d.tmp, "picture.bmp")
            subprocess.run(["convert", "-size", "200x160", "xc:red", "BMP3:" + picture], check=True)
            fifo = os.path.join(d.tmp, "fifo")
            os.mkfifo(fifo)
            link = os.path.join(d.tmp, "background.bmp")
            os.symlink(picture, link)
            rig.write_config(d, store(Pic="7", Extern=link))
            p = d.start_tickora()
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            # Twenty ticks a second, each looking at the path: a few seconds of flipping give the
            # name ample time to change between a look at it and an open of it.
            with Flipper(link, picture, fifo) as flipper:
                rig.wait_ticking(d, clock)
                time.sleep(3)
                rig.wait_ticking(d, clock)
            self.assertGreater(flipper.flips, 1000)
            self.assertIsNone(p.poll(), "the program ended")
            self.assertEqual(d.find_windows(rig.BOX, pid=p.pid), [])
            self.assert_ends_on_sigterm(p)

    def test_settings_lock_that_cannot_be_had(self):
        def lock_folder(d):
            os.makedirs(os.path.join(d.config_dir, "Varnholt", STORE + ".lock"))

        def lock_with_unreadable_contents(d):
            folder = os.path.join(d.config_dir, "Varnholt")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, STORE + ".lock"), "wb") as f:
                f.write(b"\xff\xfe\x01 no lock")

        # On the first run the load's first write is the marker; with settings stored, it is a
        # handler storing its value back. Either fails after a second, and the load goes on.
        rows = [
            ("first run, a folder with the lock's name", None, lock_folder),
            ("stored settings, a folder with the lock's name", store(), lock_folder),
            ("first run, a fresh lock with unreadable contents", None, lock_with_unreadable_contents),
        ]
        for name, config, prepare in rows:
            with self.subTest(name), rig.Desktop() as d:
                if config is not None:
                    rig.write_config(d, config)
                prepare(d)
                p = d.start_tickora(wait_for_clock=False)
                clock = d.wait_window(rig.CLOCK, pid=p.pid)
                rig.wait_until(lambda: d.find_windows(rig.BOX, pid=p.pid), what="an error box")
                rig.wait_ticking(d, clock)
                self.assertEqual(len(d.find_windows(rig.BOX, pid=p.pid)), 1, "one error box for the whole load")
                self.assertEqual(rig.read_config(d), {} if config is None else rig.DEFAULT_STORE)
                self.assert_ends_on_sigterm(p)

    @unittest.skipUnless(ASKED_TO_MOUNT, NOT_ASKED_TO_MOUNT)
    def test_start_on_a_nearly_full_disk(self):
        # The settings folder on a file system of sixteen pages, filled to a few pages: the
        # start's writes either go through whole or fail with an error box and leave the store
        # as it was. Either way every stored value is still there, and the clock goes on.
        changes = dict(TColor="255", BColor="65280", Fontsize="30", Pic="3", statusbar="1",
                       Extern="/pictures/" + "p" * 6000 + ".bmp")
        values = dict(rig.DEFAULT_STORE, **changes)
        text = rig.store_text(**changes)
        for free in (0, 1, 2, 3, 4, 8):
            with self.subTest(f"{free} pages free"), rig.Desktop() as d:
                folder = os.path.join(d.config_dir, "Varnholt")
                os.makedirs(folder)
                if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", folder]).returncode != 0:
                    self.skipTest("mounting a small file system is not permitted here")
                try:
                    rig.write_config(d, text)
                    store_path = os.path.join(folder, STORE)
                    filler = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
                    size = 0
                    try:
                        while True:
                            size += os.write(filler, b"f" * 4096)
                    except OSError:
                        pass
                    os.ftruncate(filler, size - free * 4096)
                    os.close(filler)
                    self.assertEqual(os.statvfs(folder).f_bavail, free)
                    with open(store_path, "rb") as f:
                        before = f.read()
                    stored_inode = os.stat(store_path).st_ino

                    p = d.start_tickora()
                    clock = d.wait_window(rig.CLOCK, pid=p.pid)
                    rig.wait_until(lambda: d.find_windows(rig.BOX, pid=p.pid)
                                   or os.stat(store_path).st_ino != stored_inode,
                                   timeout=20, what="an error box or a new store")
                    failed = bool(d.find_windows(rig.BOX, pid=p.pid))
                    if free == 0:
                        self.assertTrue(failed, "a start with no room at all wrote its store")
                    if failed:
                        with open(store_path, "rb") as f:
                            self.assertEqual(f.read(), before)
                    self.assertEqual(rig.read_config(d), values)
                    rig.wait_ticking(d, clock)
                    self.assert_ends_on_sigterm(p)
                finally:
                    subprocess.run(["umount", "-l", folder])

    @unittest.skipUnless(ASKED_TO_MOUNT, NOT_ASKED_TO_MOUNT)
    def test_store_on_a_file_system_without_modes(self):
        # The settings folder on FAT through FUSE, which keeps no modes and refuses to set one:
        # the first start stores every default, and the next replaces the store with its own
        # writes, each without an error box.
        if not os.path.exists("/dev/fuse"):
            self.skipTest("no /dev/fuse: FUSE cannot work here")
        with rig.Desktop() as d:
            folder = os.path.join(d.config_dir, "Varnholt")
            os.makedirs(folder)
            image = os.path.join(d.tmp, "fat.img")
            with open(image, "wb") as f:
                f.truncate(8 << 20)
            mkfs = shutil.which("mkfs.vfat") or "/usr/sbin/mkfs.vfat"
            subprocess.run([mkfs, image], check=True, capture_output=True)
            mounted = subprocess.run(["fusefat", "-o", "rw+", image, folder], capture_output=True, text=True)
            if mounted.returncode != 0:
                self.skipTest("FUSE cannot mount here: " + mounted.stderr.strip())
            try:
                for start in ("first start", "next start"):
                    with self.subTest(start):
                        p = d.start_tickora()
                        clock = d.wait_window(rig.CLOCK, pid=p.pid)
                        rig.wait_until(lambda: rig.read_config(d) == rig.DEFAULT_STORE, what="every default stored")
                        rig.wait_ticking(d, clock)
                        self.assertEqual(d.find_windows(rig.BOX, pid=p.pid), [])
                        self.assertEqual(sorted(os.listdir(folder)), [STORE])
                        self.assert_ends_on_sigterm(p)
            finally:
                subprocess.run(["umount", "-l", folder])

    def test_start_clears_what_killed_writes_left(self):
        # Writers killed mid-write leave their private folders (a copy of the store, a lock)
        # and the store's lock of a process that has ended; a normal start clears them away.
        with rig.Desktop() as d:
            rig.write_config(d, store(Fontsize="30"))
            folder = os.path.join(d.config_dir, "Varnholt")
            for name in (".tickora-Ab12Cd", ".tickora-zz99ZZ"):
                os.makedirs(os.path.join(folder, name))
                for leftover in (STORE, STORE + ".lock"):
                    with open(os.path.join(folder, name, leftover), "w") as f:
                        f.write(store(Fontsize="30"))
            ended = subprocess.Popen(["true"])
            ended.wait()
            with open(os.path.join(folder, STORE + ".lock"), "w") as f:
                f.write(f"{ended.pid}\ntickora\n{os.uname().nodename}\n")
            p = d.start_tickora()
            rig.wait_until(lambda: sorted(os.listdir(folder)) == [STORE], timeout=20,
                           what="nothing beside the store")
            self.assertEqual(rig.read_config(d)["Fontsize"], "30")
            self.assertEqual(d.find_windows(rig.BOX, pid=p.pid), [])
            self.assert_ends_on_sigterm(p)

    def test_peers_taking_every_descriptor(self):
        # 64 descriptors allowed, 80 silent peers on the listener's port: a new window still
        # opens (the settings window, from the clock's menu), the clock goes on, SIGTERM ends it.
        with rig.Desktop() as d:
            with open(os.path.join(d.tmp, "tickora.log"), "w") as log:
                p = d.spawn(["prlimit", "--nofile=64", rig.TICKORA], stdout=log, stderr=subprocess.STDOUT)
            clock = d.wait_window(rig.CLOCK, pid=p.pid)
            peers = []
            try:
                for _ in range(80):
                    peers.append(socket.create_connection(("127.0.0.1", 6711), timeout=5))
                # The listener has taken in what it will once the program's descriptors stay put.
                last, steady = None, 0
                deadline = time.monotonic() + 20
                while steady < 10 and time.monotonic() < deadline:
                    count = len(os.listdir(f"/proc/{p.pid}/fd"))
                    steady = steady + 1 if count == last else 0
                    last = count
                    time.sleep(0.1)
                d.click(clock, 20, 20, button=3)
                rig.wait_until(lambda: len(d.find_windows(".*", pid=p.pid)) > 1, what="the clock's menu")
                d.run(["xdotool", "key", "s"])
                d.wait_window(rig.SETTINGS, pid=p.pid, timeout=20)
                rig.wait_ticking(d, clock)
            finally:
                for peer in peers:
                    peer.close()
            self.assert_ends_on_sigterm(p)

    def test_display_that_stops_answering(self):
        # An X server that stops: the program's next wait on it never ends, and the event loop
        # that would act on a termination signal never runs again. SIGTERM still ends it.
        with rig.Desktop() as d:
            p = d.start_tickora()
            xvfb = d.procs[0]
            os.kill(xvfb.pid, signal.SIGSTOP)
            try:
                # Twenty frames a second fill the connection's buffers within moments.
                time.sleep(2)
                p.send_signal(signal.SIGTERM)
                self.assertIsNotNone(rig.exited(p, timeout=20), "the program did not end on SIGTERM")
            finally:
                os.kill(xvfb.pid, signal.SIGCONT)


if __name__ == "__main__":
    rig.main()
