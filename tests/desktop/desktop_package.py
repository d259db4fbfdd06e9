# SPDX-License-Identifier: MIT
"""The Debian package: a source package of the upstream tarball that scripts/orig-tarball makes and
a Debian revision, built by dpkg-buildpackage from a copy of the sources under nocheck (the suite
has run the quick tests already: the build then builds neither tests nor benchmarks), nothing for
Debian's own checks (lintian, pedantic) to warn of in the source or the binary packages, its files
in their places and valid, the quick tests run as the package's build runs them (touching nothing
of the machine's), and its autopkgtests passing against the installed program.

Run by hand, the build comes first, then the checks; ctest runs the two as tests of their own
(desktop_package_build, then desktop_package)."""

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
UPSTREAM = "1.0"
VERSION = "1.0-1"
HOMEPAGE = "https://varnholt.org/tickora/"
# The tags lintian finds in the .changes that are kept on purpose, overridden in debian/ with the
# reason beside them: the ITP bug is for whoever uploads the package to Debian (none is made up).
OVERRIDDEN_TAGS = {"initial-upload-closes-no-bugs"}
# The informational and pedantic tags that are kept, and why.
KEPT_TAGS = {
    # Upstream keeps no public version control system that debian/upstream/metadata could name.
    "upstream-metadata-missing-repository",
}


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


ORIG = os.path.join(SCRATCH, f"{PACKAGE}_{UPSTREAM}.orig.tar.xz")
BUILT = os.path.join(SCRATCH, "built")


class Build(unittest.TestCase):
    """The package's build, a ctest test of its own (desktop_package_build) that holds no lock: it
    only writes below the build folder, and runs while the other tests do. Package checks what it
    built, holding the lock."""

    def test_dpkg_buildpackage_builds_the_package(self):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(TREE)
        copy_sources()
        # Made from the same files, beside the copy, where dpkg-buildpackage looks for it.
        r = run([os.path.join(SOURCE, "scripts", "orig-tarball"), SCRATCH])
        self.assertEqual(r.returncode, 0, "scripts/orig-tarball failed:\n" + r.stdout + r.stderr)
        self.assertEqual(r.stdout.strip(), ORIG)
        log = os.path.join(SCRATCH, "build.log")
        started = time.monotonic()
        # nocheck: the suite has built and run the quick tests already, and
        # test_quick_tests_as_the_package_build_runs_them runs them as the package's build does.
        env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck")
        # One core of those this test may use (taskset) is left to the desktop tests beside it.
        jobs = max(1, len(os.sched_getaffinity(0)) - 1)
        with open(log, "w") as out:
            r = subprocess.run(["dpkg-buildpackage", "-us", "-uc", f"-j{jobs}"], cwd=TREE, env=env,
                               stdout=out, stderr=subprocess.STDOUT, timeout=1500)
        print(f"dpkg-buildpackage -j{jobs} took {time.monotonic() - started:.0f} s", flush=True)
        if r.returncode != 0:
            with open(log) as f:
                self.fail(f"dpkg-buildpackage failed ({r.returncode}):\n" + f.read()[-6000:])
        open(BUILT, "w").close()


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(BUILT):
            raise AssertionError("no package built: desktop_package_build builds it")
        cls.orig = ORIG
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
        self.assertEqual(os.path.basename(self.orig), f"{PACKAGE}_{UPSTREAM}.orig.tar.xz")
        with open(self.changes) as f:
            changes = f.read()
        for name in (f"{PACKAGE}_{VERSION}.dsc", f"{PACKAGE}_{UPSTREAM}.orig.tar.xz",
                     f"{PACKAGE}_{VERSION}.debian.tar.xz", os.path.basename(self.deb),
                     os.path.basename(self.dbgsym)):
            self.assertIn(name, changes)
            self.assertTrue(os.path.exists(os.path.join(SCRATCH, name)), name)

    def test_source_package_has_an_upstream(self):
        dsc = os.path.join(SCRATCH, f"{PACKAGE}_{VERSION}.dsc")
        with open(dsc) as f:
            fields = dict(re.findall(r"(?m)^([A-Za-z-]+): (.*)$", f.read()))
        self.assertEqual(fields["Format"], "3.0 (quilt)")
        self.assertEqual(fields["Version"], VERSION)
        self.assertEqual(fields["Homepage"], HOMEPAGE)
        self.assertEqual(run(["dpkg-deb", "-f", self.deb, "Homepage"]).stdout.strip(), HOMEPAGE)
        # The upstream tarball: the upstream tree under one folder, without Debian's files.
        names = run(["tar", "-tJf", self.orig]).stdout.split()
        self.assertTrue(all(n.startswith(f"{PACKAGE}-{UPSTREAM}/") for n in names), names[:5])
        self.assertIn(f"{PACKAGE}-{UPSTREAM}/CMakeLists.txt", names)
        self.assertIn(f"{PACKAGE}-{UPSTREAM}/CHANGELOG.md", names)
        self.assertEqual([n for n in names if "/debian/" in n], [])
        # Debian's files, and only those, in the Debian tarball; no change to the upstream files.
        debian = run(["tar", "-tJf", os.path.join(SCRATCH, f"{PACKAGE}_{VERSION}.debian.tar.xz")]).stdout.split()
        self.assertTrue(all(n.startswith("debian/") for n in debian), debian)
        for name in ("debian/watch", "debian/upstream/metadata", "debian/source/format", "debian/docs"):
            self.assertIn(name, debian)
        self.assertEqual([n for n in debian if n.startswith("debian/patches/")], [])
        with open(os.path.join(TREE, "debian", "upstream", "metadata")) as f:
            metadata = dict(re.findall(r"(?m)^([A-Za-z-]+): (.*)$", f.read()))
        self.assertEqual(metadata["Bug-Submit"], "mailto:tickora@varnholt.org")

    def test_nocheck_builds_no_tests_and_no_benchmarks(self):
        with open(os.path.join(SCRATCH, "build.log")) as f:
            log = f.read()
        self.assertEqual(re.findall(r"Start\s+\d+: (\S+)", log), [])
        built = [os.path.basename(p) for p in glob.glob(os.path.join(TREE, "obj-*", "**", "*"), recursive=True)
                 if os.path.isfile(p) and os.access(p, os.X_OK) and not p.endswith((".sh", ".py"))]
        self.assertIn("tickora", built)
        self.assertEqual([b for b in built if b.startswith(("tst_", "bench_", "tickora_reference"))], [])
        # Without nocheck the same rules build the tests and run the quick set.
        def rules(target, options):
            return run(["make", "-s", "-n", "-f", "debian/rules", target], cwd=TREE,
                       env=dict(os.environ, DEB_BUILD_OPTIONS=options)).stdout
        self.assertIn("-DBUILD_TESTING=OFF", rules("override_dh_auto_configure", "nocheck"))
        self.assertNotIn("BUILD_TESTING", rules("override_dh_auto_configure", ""))
        self.assertIn('-LE desktop', rules("override_dh_auto_test", ""))

    def test_quick_tests_as_the_package_build_runs_them(self):
        # The package's build runs the quick tests by debian/rules' own command, the mounting tests
        # unasked. Here the suite's own build of the store's tests runs that way, as root where the
        # suite is, without a network and with an /etc/hosts that names no host: the tests that
        # mount skip, and every other test passes.
        command = run(["make", "-s", "-n", "-f", "debian/rules", "override_dh_auto_test"], cwd=TREE,
                      env=dict(os.environ, DEB_BUILD_OPTIONS="")).stdout
        self.assertIn("env -u TICKORA_MOUNT_TESTS", command)
        empty = os.path.join(SCRATCH, "hosts")
        open(empty, "w").close()
        env = {k: v for k, v in os.environ.items() if k != "TICKORA_MOUNT_TESTS"}
        env.update(DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent", QT_QPA_PLATFORM="offscreen")
        isolated = ["unshare", "--mount", "--net", "--propagation", "private", "sh", "-c",
                    'mount --bind "$1" /etc/hosts && shift && exec "$@"', "sh", empty] if os.geteuid() == 0 else []
        # The test program itself: a ctest of the suite's build here would write over the logs of
        # the ctest that runs this test.
        r = run(isolated + [os.path.join(BUILD, "tests", "settings", "tst_settingsreplace")], env=env, timeout=300)
        self.assertEqual(r.returncode, 0, r.stdout[-4000:] + r.stderr)
        skipped = re.findall(r"SKIP\s*: TestSettingsReplace::(\w+)\(\) (.*)", r.stdout)
        self.assertEqual(sorted(name for name, _ in skipped),
                         ["fileSystemWithoutModesKeepsEveryValue", "nearlyFullDiskNeverReplacesTheStore"])
        for _, reason in skipped:
            self.assertIn("TICKORA_MOUNT_TESTS=1", reason)

    def test_lintian_finds_no_error_or_warning(self):
        # Every tag shown, informational and pedantic ones too, and those overridden.
        r = run(["lintian", "--display-info", "--pedantic", "--show-overrides", "--tag-display-limit", "0",
                 self.changes])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual([line for line in r.stdout.splitlines() if re.match(r"[EWX]: ", line)], [], r.stdout)
        # Only the informational tags and the overrides kept on purpose.
        kept = {line.split(": ", 2)[2].split()[0] for line in r.stdout.splitlines() if re.match(r"[IP]: ", line)}
        self.assertEqual(kept, KEPT_TAGS, r.stdout)
        overridden = {line.split(": ", 2)[2].split()[0] for line in r.stdout.splitlines() if line.startswith("O: ")}
        self.assertEqual(overridden, OVERRIDDEN_TAGS, r.stdout)

    def test_package_holds_its_files(self):
        icons = [f"/usr/share/icons/hicolor/{n}x{n}/apps/org.varnholt.Tickora.png"
                 for n in (16, 22, 24, 32, 48, 64, 128, 256)]
        for path in ["/usr/bin/tickora", "/usr/share/applications/org.varnholt.Tickora.desktop",
                     "/usr/share/metainfo/org.varnholt.Tickora.metainfo.xml", "/usr/share/man/man1/tickora.1.gz",
                     "/usr/share/doc/varnholt-tickora/copyright", "/usr/share/doc/varnholt-tickora/changelog.gz",
                     "/usr/share/doc/varnholt-tickora/changelog.Debian.gz",
                     # The manual page and the about window point here.
                     "/usr/share/doc/varnholt-tickora/README.md.gz",
                     "/usr/share/icons/hicolor/scalable/apps/org.varnholt.Tickora.svg"] + icons:
            self.assertTrue(os.path.isfile(self.path(path)), path)
        depends = run(["dpkg-deb", "-f", self.deb, "Depends"]).stdout
        for dependency in ("libqt6widgets6", "libqt6gui6", "libqt6dbus6", "fonts-liberation"):
            self.assertIn(dependency, depends)
        # Whoever installs it reads that the program holds a port open to every interface.
        description = " ".join(run(["dpkg-deb", "-f", self.deb, "Description"]).stdout.split())
        self.assertIn("holds TCP port 6711 open on every network interface", description)
        self.assertIn("nothing it receives is acted on", description)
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
        r = run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        # Debian 12's AppStream knows every tag; only the id's capitals (the desktop entry's
        # name, fixed) are left to its pedantic check.
        findings = [line.split()[2] for line in r.stdout.splitlines() if re.match(r"[EWIP]: ", line)]
        self.assertEqual(findings, ["cid-contains-uppercase-letter"], r.stdout)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("developer_name"), "Varnholt Tickora developers")
        images = [i.text for i in component.findall("./screenshots/screenshot/image")]
        self.assertEqual(len(images), 4, images)
        self.assertEqual([r.get("version") for r in component.findall("./releases/release")], ["1.0"])

        # groff's warnings, as man reports them, of the page as the package ships it.
        r = run(["man", "--warnings", "-l", self.path("/usr/share/man/man1/tickora.1.gz")],
                env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        self.assertIn("tickora - desktop clock that shows the time of day in beats", r.stdout)
        page = r.stdout
        sections = re.findall(r"(?m)^([A-Z][A-Z ]+)$", page)
        for section in ("SYNOPSIS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "SEE ALSO"):
            self.assertIn(section, sections)
        options = page[page.index("\nOPTIONS\n"):page.index("\nEXIT STATUS\n")]
        for option in ("-h, --help", "-v, --version", "-display display", "-platform name", "-session id",
                       "-style style", "-reverse"):
            self.assertIn(option, options)
        environment = page[page.index("\nENVIRONMENT\n"):]
        self.assertIn("QT_LOGGING_RULES", environment)
        self.assertIn("tickora.sessionbus", environment)
        status = page[page.index("\nEXIT STATUS\n"):page.index("\nENVIRONMENT\n")]
        self.assertIn("2 The command line holds an option or argument", " ".join(status.split()))
        self.assertIn("/usr/share/doc/varnholt-tickora/README.md.gz", page[page.index("\nSEE ALSO\n"):])

    @unittest.skipUnless(os.geteuid() == 0, "autopkgtest's null runner installs the package: it needs root")
    def test_autopkgtest_passes_on_the_installed_program(self):
        was_installed = installed(PACKAGE)
        try:
            # The package just built, not the archive's, with the tests of the tree it came from.
            r = run(["autopkgtest", self.deb, TREE + "/", "--", "null"], timeout=900)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr[-6000:])
            self.assertRegex(r.stdout, r"(?m)^tray-clock\s+PASS$")
            self.assertRegex(r.stdout, r"(?m)^command-line\s+PASS$")
            self.assertTrue(installed(PACKAGE))
        finally:
            if not was_installed:
                run(["dpkg", "-r", PACKAGE])


if __name__ == "__main__":
    rig.main()
