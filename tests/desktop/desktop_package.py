# SPDX-License-Identifier: MIT
"""The Debian package: built by CPack, its desktop entry and metainfo valid, nothing for Debian's
own checks (lintian) to warn of, installed on this machine, and the installed program shows its
clock window and tray item on a desktop."""

import glob
import os
import subprocess
import unittest

import rig
import sni

BUILD = os.environ["TICKORA_BUILD_DIR"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=600, **kw)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        r = run(["cpack", "-G", "DEB"], cwd=BUILD)
        if r.returncode != 0:
            raise AssertionError(r.stdout + r.stderr)
        cls.debs = glob.glob(os.path.join(BUILD, "varnholt-tickora_*.deb"))

    def test_metadata_is_valid(self):
        desktop = os.path.join(SOURCE, "packaging", "org.varnholt.Tickora.desktop")
        metainfo = os.path.join(SOURCE, "packaging", "org.varnholt.Tickora.metainfo.xml")
        r = run(["desktop-file-validate", desktop])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        r = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_lintian_finds_no_error_or_warning(self):
        self.assertEqual(len(self.debs), 1, self.debs)
        r = run(["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0", self.debs[0]])
        found = [line for line in r.stdout.splitlines() if line.startswith(("E: ", "W: "))]
        self.assertEqual(found, [], r.stdout)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    @unittest.skipUnless(os.geteuid() == 0, "installing the package needs root")
    def test_package_installs_and_runs(self):
        debs = self.debs
        self.assertEqual(len(debs), 1, debs)
        info = run(["dpkg-deb", "-f", debs[0], "Depends"]).stdout
        for dependency in ("libqt6widgets6", "libqt6gui6", "libqt6dbus6", "fonts-liberation"):
            self.assertIn(dependency, info)

        r = run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", debs[0]],
                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        try:
            for path in ("/usr/bin/tickora", "/usr/share/applications/org.varnholt.Tickora.desktop",
                         "/usr/share/man/man1/tickora.1.gz", "/usr/share/doc/varnholt-tickora/copyright",
                         "/usr/share/metainfo/org.varnholt.Tickora.metainfo.xml",
                         "/usr/share/icons/hicolor/scalable/apps/org.varnholt.Tickora.svg",
                         "/usr/share/icons/hicolor/32x32/apps/org.varnholt.Tickora.png",
                         "/usr/share/icons/hicolor/16x16/apps/org.varnholt.Tickora.png"):
                self.assertTrue(os.path.exists(path), path)
            with rig.Desktop(tray="sni") as d:
                p = d.spawn(["/usr/bin/tickora"])
                d.wait_window(rig.CLOCK, pid=p.pid)
                tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
                item = rig.wait_until(tray.items, what="the tray item")[0]
                rig.wait_until(lambda: tray.tooltip(item).startswith("@"), what="a reading in the tip")
                tray.click_menu(item, "B&eenden")
                self.assertEqual(rig.exited(p), 0)
        finally:
            run(["dpkg", "-r", "varnholt-tickora"])


if __name__ == "__main__":
    rig.main()
