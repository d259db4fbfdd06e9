# SPDX-License-Identifier: MIT
"""The Debian package: built by dpkg-buildpackage from a copy of the sources (the quick tests run
in that build), nothing for Debian's own checks (lintian) to warn of in the source or
the binary packages, its files in their places and valid, and its autopkgtest passing against
the installed program."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

import rig

BUILD = os.environ["TICKORA_BUILD_DIR"]
SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Outside the sources: dpkg-buildpackage writes into the tree it builds and beside it.
SCRATCH = os.path.join(BUILD, "package")
TREE = os.path.join(SCRATCH, "varnholt-tickora")
PACKAGE = "varnholt-tickora"
VERSION = "1.0"


def run(argv, timeout=600, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kw)


def copy_sources():
    """The files git knows of or would take, as they are now in the working tree."""
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        source = os.path.join(SOURCE, name)
        if not os.path.lexists(source):
            continue  # deleted from the working tree, not yet from the index
        target = os.path.join(TREE, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)


def installed(package):
    r = run(["dpkg-query", "-W", "-f=${Status}", package])
    return r.returncode == 0 and "install ok installed" in r.stdout


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(TREE)
        copy_sources()
        log = os.path.join(SCRATCH, "build.log")
        started = time.monotonic()
        with open(log, "w") as out:
            r = subprocess.run(["dpkg-buildpackage", "-us", "-uc", f"-j{os.cpu_count()}"], cwd=TREE,
                               stdout=out, stderr=subprocess.STDOUT, timeout=1500)
        print(f"dpkg-buildpackage took {time.monotonic() - started:.0f} s", flush=True)
        if r.returncode != 0:
            with open(log) as f:
                raise AssertionError(f"dpkg-buildpackage failed ({r.returncode}):\n" + f.read()[-6000:])
        arch = run(["dpkg-architecture", "-qDEB_HOST_ARCH"]).stdout.strip()
        cls.changes = os.path.join(SCRATCH, f"{PACKAGE}_{VERSION}_{arch}.changes")
        cls.deb = os.path.join(SCRATCH, f"{PACKAGE}_{VERSION}_{arch}.deb")
        cls.dbgsym = os.path.join(SCRATCH, f"{PACKAGE}-dbgsym_{VERSION}_{arch}.deb")
        print(f"{os.path.basename(cls.deb)}: {os.path.getsize(cls.deb)} bytes", flush=True)
        cls.root = tempfile.mkdtemp(prefix="tickora-package-")
        r = run(["dpkg-deb", "-x", cls.deb, cls.root])
        if r.returncode != 0:
            raise AssertionError(r.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, installed_path):
        return os.path.join(self.root, installed_path.lstrip("/"))

    def test_build_gives_source_and_binary_packages(self):
        with open(self.changes) as f:
            changes = f.read()
        for name in (f"{PACKAGE}_{VERSION}.dsc", f"{PACKAGE}_{VERSION}.tar.xz", os.path.basename(self.deb),
                     os.path.basename(self.dbgsym)):
            self.assertIn(name, changes)
            self.assertTrue(os.path.exists(os.path.join(SCRATCH, name)), name)
        # The unit and widget tests ran in the build; the desktop tests stayed out of it.
        with open(os.path.join(SCRATCH, "build.log")) as f:
            started = re.findall(r"Start\s+\d+: (\S+)", f.read())
        self.assertIn("tst_beattime", started)
        self.assertIn("tst_settingshandlers", started)
        self.assertIn("tst_workspace", started)
        self.assertEqual([t for t in started if t.startswith("desktop_")], [])

    def test_lintian_finds_no_error_or_warning(self):
        r = run(["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0", self.changes])
        found = [line for line in r.stdout.splitlines() if line.startswith(("E: ", "W: "))]
        self.assertEqual(found, [], r.stdout)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_package_holds_its_files(self):
        icons = [f"/usr/share/icons/hicolor/{n}x{n}/apps/org.varnholt.Tickora.png"
                 for n in (16, 22, 24, 32, 48, 64, 128, 256)]
        for path in ["/usr/bin/tickora", "/usr/share/applications/org.varnholt.Tickora.desktop",
                     "/usr/share/metainfo/org.varnholt.Tickora.metainfo.xml", "/usr/share/man/man1/tickora.1.gz",
                     "/usr/share/doc/varnholt-tickora/copyright", "/usr/share/doc/varnholt-tickora/changelog.gz",
                     "/usr/share/icons/hicolor/scalable/apps/org.varnholt.Tickora.svg"] + icons:
            self.assertTrue(os.path.isfile(self.path(path)), path)
        depends = run(["dpkg-deb", "-f", self.deb, "Depends"]).stdout
        for dependency in ("libqt6widgets6", "libqt6gui6", "libqt6dbus6", "fonts-liberation"):
            self.assertIn(dependency, depends)
        # Stripped: the symbols went into the -dbgsym package, under the program's build id.
        sections = run(["readelf", "-S", "-W", self.path("/usr/bin/tickora")]).stdout
        self.assertNotIn(".symtab", sections)
        self.assertNotIn(".debug_info", sections)
        build_id = run(["readelf", "-n", self.path("/usr/bin/tickora")]).stdout.split("Build ID: ")[1].split()[0]
        debug = run(["dpkg-deb", "-c", self.dbgsym]).stdout
        self.assertIn(f"/usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug", debug)

    def test_installed_files_are_valid(self):
        r = run(["desktop-file-validate", self.path("/usr/share/applications/org.varnholt.Tickora.desktop")])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(r.stdout + r.stderr, "")

        metainfo = self.path("/usr/share/metainfo/org.varnholt.Tickora.metainfo.xml")
        r = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        component = ElementTree.parse(metainfo).getroot()
        images = [i.text for i in component.findall("./screenshots/screenshot/image")]
        self.assertEqual(len(images), 4, images)
        self.assertEqual([r.get("version") for r in component.findall("./releases/release")], ["1.0"])

        # groff's warnings, as man reports them, of the page as the package ships it.
        r = run(["man", "--warnings", "-l", self.path("/usr/share/man/man1/tickora.1.gz")],
                env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        self.assertIn("tickora - desktop clock that shows the time of day in beats", r.stdout)

    @unittest.skipUnless(os.geteuid() == 0, "autopkgtest's null runner installs the package: it needs root")
    def test_autopkgtest_passes_on_the_installed_program(self):
        was_installed = installed(PACKAGE)
        try:
            # The package just built, not the archive's, with the tests of the tree it came from.
            r = run(["autopkgtest", self.deb, TREE + "/", "--", "null"], timeout=900)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr[-6000:])
            self.assertRegex(r.stdout, r"(?m)^tray-clock\s+PASS$")
            self.assertTrue(installed(PACKAGE))
        finally:
            if not was_installed:
                run(["dpkg", "-r", PACKAGE])


if __name__ == "__main__":
    rig.main()
