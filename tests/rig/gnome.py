# SPDX-License-Identifier: MIT
"""A stock GNOME Shell desktop for the rig: the real shell, headless, with no tray extension and
so no notification area, its XWayland display, real input through the compositor and screenshots.
On request, installed extensions enabled (the AppIndicator extension, Ubuntu's tray) and the
program's desktop entry installed, with the shell's own view of whose windows it shows.

How it is built, and what was found along the way:
- The shell runs as `gnome-shell --headless --wayland --virtual-monitor WxH` in a mount and PID
  namespace of its own (unshare, so root, as the tests run). Its /tmp is a private folder, so the
  X lock files and /tmp/.X11-unix it creates never meet those of other rigs running at the same
  time and its XWayland always finds a free display; the test's own folder is bound back at its
  path. An empty /run/systemd hides the host's login manager, and a private system bus stands in
  for the host's (the shell does not start without one). When the namespace's first process dies
  the kernel ends everything in it, XWayland included.
- XWayland's display: the shell opens its public X display first and one for its own services
  after it, so the lowest socket in the private /tmp/.X11-unix is the public one. The sockets are
  there before XWayland runs (the shell may start it only when a first X client connects; the
  rig's own first X request is one). X clients outside the namespace reach it through the abstract
  socket of the same name, which is why the rig and the shell share one network namespace.
  XWayland checks the cookie the shell wrote to $XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*, so
  XAUTHORITY points there.
- The shell starts in the overview; the rig waits for its "GNOME Shell started" log line (the
  overview is up by then, or never comes) and hides it through org.gnome.Shell's OverviewActive.
- Input goes through org.gnome.Mutter.RemoteDesktop. Absolute pointer motion needs a ScreenCast
  stream, and starting one fails without a PipeWire daemon; relative motion needs neither and is
  exact, since the compositor adds no acceleration to a virtual pointer and stops it at the
  monitor's edge. So the pointer first goes far past the bottom right corner (the top left one is
  the hot corner, which opens the overview), then by the exact offset to its target.
- Input sent right after the remote-desktop session starts is lost: the compositor gives its seat
  a pointer and a keyboard only once the virtual devices first send something, and XWayland takes
  them up a moment later. The rig sends a motion and a Shift, while no X window has the focus,
  until XWayland lists its xwayland-pointer and xwayland-keyboard devices (xinput).
- xdotool's XTEST input stays inside XWayland: a click reaches the X window under XWayland's idea
  of the pointer, but the compositor never sees it (the window does not become the active one),
  and keys go to whichever X window XWayland last focused. Windows are activated the way a pager
  asks for it (_NET_ACTIVE_WINDOW, through wmctrl), which the shell grants.
- Screenshots of an X window come from XWayland (ImageMagick's import), which holds each window's
  pixels; XWayland gives none for its root window, so a picture of the whole screen comes from
  the shell's Screenshot interface. That answers only a few well-known bus names, and the rig
  owns one of them (org.gnome.Screenshot) on its private bus.
- The shell runs as root here and greets with a "privileged user" banner at the top centre (x 390
  to 890, y 36 to 112 on 1280x800), over any window there. Motion and keys do not send it away; it
  left about four seconds after a click on it. Tests keep their clicks out of that strip.
- Extensions are enabled through the keyfile settings in the private home (org/gnome/shell's
  enabled-extensions); Debian's AppIndicator extension serves both a StatusNotifierWatcher and an
  XEmbed tray. As it takes an item it asks for the first level of its menu (AboutToShow on the
  root, with no "opened" event), and it takes an item's label from the XAyatanaNewLabel signal's
  first argument, never asking for the property; it draws no guide. Now and then it drops an item
  as it takes it, a race of its own between its watch of the item's name and its first read of
  the item's properties: its log says "While initalizing proxy for NAME: Error: Argument two may
  not be null", and the item leaves its list (about one start in eight here).
- A desktop entry counts for the shell only if GLib finds its Exec on the shell's PATH: the entry
  goes to the private home's applications folder, and a stand-in for its program to a folder put
  first on the shell's PATH. The shell tells which app it ties a window to through
  org.gnome.Shell.Introspect's GetWindows, which answers only a few well-known names (the rig owns
  the desktop portal's) and lists no window that skips the taskbar, such as the clock."""

import ctypes
import glob
import os
import shlex
import shutil
import signal
import subprocess
import time

import dbus

import rig

SHELL_NAME = "org.gnome.Shell"
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
REMOTE_SESSION = REMOTE_DESKTOP + ".Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
# X button numbers to the kernel's button codes the compositor takes.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
MODIFIERS = {"ctrl": "Control_L", "control": "Control_L", "shift": "Shift_L", "alt": "Alt_L",
             "super": "Super_L", "meta": "Meta_L"}
STARTED = "GNOME Shell started at"
# The AppIndicator extension, a tray in the top bar, as Debian's gnome-shell-extension-appindicator
# installs it: under the uuid of Ubuntu's desktop.
APPINDICATOR = "ubuntu-appindicators@ubuntu.com"
# Animations on a software renderer only slow the start and leave windows half faded in.
SETTINGS = "[org/gnome/desktop/interface]\nenable-animations=false\n"
# Runs inside the new mount namespace: $1 the test's folder, $2 the shell's private /tmp, $3 where
# the test's folder lies below /tmp (empty when it lies elsewhere), then the command.
NAMESPACE_SCRIPT = """set -e
[ -z "$3" ] || mount --bind "$1" "$2/$3"
mount --rbind "$2" /tmp
[ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd
shift 3
exec "$@"
"""

_xlib = ctypes.CDLL("libX11.so.6")
_xlib.XStringToKeysym.restype = ctypes.c_ulong
_xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]


class ShellFailed(AssertionError):
    pass


def keysym(name):
    """The X keysym of a key name as xdotool takes it ("Return", "a", "ctrl")."""
    value = _xlib.XStringToKeysym(MODIFIERS.get(name.lower(), name).encode())
    if not value:
        raise ValueError(f"no such key: {name!r}")
    return value


class GnomeDesktop(rig.Desktop):
    """with GnomeDesktop() as d: GNOME Shell on a virtual monitor, d.env pointing at its XWayland
    display and its session bus, and the rig's methods for programs, windows and screenshots."""

    ATTEMPTS = 3

    def __init__(self, width=1280, height=800, extensions=(), entry=None):
        """extensions: the uuids of installed shell extensions to enable (the stock desktop has
        none). entry: a desktop entry the shell knows as an installed application's, its program
        found on the shell's PATH under the name its Exec gives (a stand-in that runs the
        program under test), as GLib drops an entry whose program it cannot find."""
        super().__init__(width=width, height=height)
        self.extensions = list(extensions)
        self.entry = entry
        self.bus = None
        self.remote = None
        self.shell = None
        self.start_seconds = None

    # ---- set-up and clean-up ----

    def _start(self):
        begun = time.monotonic()
        self._make_home()
        self._start_bus()
        self.system_bus = self._private_bus("system-bus")
        settings = os.path.join(self.config_dir, "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(SETTINGS)
            if self.extensions:
                f.write("[org/gnome/shell]\nenabled-extensions=%s\n" % repr(self.extensions))
        self.shell_path = self.env["PATH"]
        if self.entry:
            self._install_entry()
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        # The shell's Screenshot interface answers this name's owner, and its Introspect
        # interface the desktop portal's.
        self.bus.request_name("org.gnome.Screenshot")
        self.bus.request_name("org.freedesktop.impl.portal.desktop.gnome")
        for attempt in range(1, self.ATTEMPTS + 1):
            try:
                self._start_shell(attempt)
                break
            except (ShellFailed, dbus.exceptions.DBusException) as e:
                # A shell that died or hung in its start is tried afresh; the log stays for a look.
                self._stop(self.shell)
                if attempt == self.ATTEMPTS:
                    raise ShellFailed(f"GNOME Shell did not start in {attempt} attempts: {e}\n"
                                      f"{self._log_tail()}") from e
        self.start_seconds = time.monotonic() - begun

    def _install_entry(self):
        # In the private home, which the shell sees at its path.
        applications = os.path.join(self.env["HOME"], ".local", "share", "applications")
        os.makedirs(applications)
        shutil.copy(self.entry, applications)
        with open(self.entry) as f:
            program = next(line.split("=", 1)[1].split()[0] for line in f if line.startswith("Exec="))
        bin_dir = os.path.join(self.tmp, "shell-bin")
        os.makedirs(bin_dir)
        stand_in = os.path.join(bin_dir, os.path.basename(program))
        target = os.path.abspath(shutil.which(rig.TICKORA) or rig.TICKORA)
        with open(stand_in, "w") as f:
            f.write(f"#!/bin/sh\nexec {shlex.quote(target)} \"$@\"\n")
        os.chmod(stand_in, 0o755)
        self.shell_path = bin_dir + os.pathsep + self.shell_path

    def _start_shell(self, attempt):
        root = os.path.join(self.tmp, f"shell-tmp-{attempt}")
        sockets = os.path.join(root, ".X11-unix")
        os.makedirs(sockets)
        for folder in (root, sockets):
            os.chmod(folder, 0o1777)
        below = os.path.relpath(self.tmp, "/tmp")
        if below.startswith(".."):
            below = ""
        else:
            os.makedirs(os.path.join(root, below))
        runtime = self.env["XDG_RUNTIME_DIR"]
        # A failed attempt's cookie and sockets would pass for the new shell's.
        for stale in glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*")) + \
                glob.glob(os.path.join(runtime, "wayland-*")):
            os.remove(stale)
        self.shell_log = os.path.join(self.tmp, f"gnome-shell-{attempt}.log")
        env = {"GSETTINGS_BACKEND": "keyfile", "DBUS_SYSTEM_BUS_ADDRESS": self.system_bus, "PATH": self.shell_path,
               "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME", "DISPLAY": None,
               "WAYLAND_DISPLAY": None}
        w, h = self.size
        with open(self.shell_log, "w") as log:
            self.shell = self.spawn(
                ["unshare", "--mount", "--propagation", "private", "--pid", "--fork", "--kill-child",
                 "--mount-proc", "sh", "-c", NAMESPACE_SCRIPT, "sh", self.tmp, root, below,
                 "gnome-shell", "--headless", "--wayland", "--virtual-monitor", f"{w}x{h}"],
                env=env, stdout=log, stderr=subprocess.STDOUT)

        def started():
            if self.shell.poll() is not None:
                raise ShellFailed(f"gnome-shell exited with {self.shell.returncode}")
            with open(self.shell_log, errors="replace") as f:
                return STARTED in f.read()
        self._wait(started, 30, "GNOME Shell to start")

        def display():
            numbers = sorted(int(n[1:]) for n in os.listdir(sockets) if n[:1] == "X" and n[1:].isdigit())
            return numbers and f":{numbers[0]}"
        self.display = self._wait(display, 10, "the XWayland display")
        self.env["DISPLAY"] = self.display
        self.env["XAUTHORITY"] = self._wait(lambda: glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*")),
                                            10, "XWayland's cookie")[0]
        wayland = self._wait(lambda: sorted(n for n in os.listdir(runtime) if n.startswith("wayland-")
                                            and not n.endswith(".lock")), 10, "the Wayland socket")
        self.env["WAYLAND_DISPLAY"] = wayland[0]
        self.env["XDG_SESSION_TYPE"] = "wayland"
        self.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        self._wait(self._wm_running, 15, "the shell to manage XWayland's windows")
        self._wait(self._overview_hidden, 10, "the overview to close", interval=0.2)
        self._start_input()

    def _wait(self, predicate, timeout, what, interval=0.05):
        """wait_until, failing as ShellFailed so that the start is tried again."""
        try:
            return rig.wait_until(predicate, timeout=timeout, interval=interval, what=what)
        except ShellFailed:
            raise
        except AssertionError as e:
            raise ShellFailed(str(e)) from e

    def _overview_hidden(self):
        shell = self.bus.get_object(SHELL_NAME, "/org/gnome/Shell")
        if shell.Get(SHELL_NAME, "OverviewActive", dbus_interface=PROPERTIES):
            shell.Set(SHELL_NAME, "OverviewActive", False, dbus_interface=PROPERTIES)
            return False
        return True

    def _start_input(self):
        manager = self.bus.get_object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop")
        path = manager.CreateSession(dbus_interface=REMOTE_DESKTOP)
        self.remote = dbus.Interface(self.bus.get_object(REMOTE_DESKTOP, path), REMOTE_SESSION)
        self.remote.Start()
        # The compositor offers XWayland a pointer and a keyboard only once the new virtual devices
        # have sent something, and what they send before XWayland has taken them up is lost: so a
        # motion and a Shift first, until XWayland lists both devices.
        def devices_ready():
            self.pointer_to(*self.size)
            self._keys(["Shift_L"])
            names = self.run(["xinput", "list", "--name-only"], check=False).stdout.split("\n")
            return any(n.startswith("xwayland-pointer:") for n in names) and \
                any(n.startswith("xwayland-keyboard:") for n in names)
        self._wait(devices_ready, 10, "XWayland's pointer and keyboard", interval=0.2)

    def _stop(self, proc):
        if proc is None or proc.poll() is not None:
            return
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        except ProcessLookupError:
            pass

    def _log_tail(self, lines=40):
        try:
            with open(self.shell_log, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except (AttributeError, OSError):
            return ""

    def close(self):
        if self.bus is not None:
            self.bus.close()  # ends the remote-desktop session with it
            self.bus = None
        super().close()

    # ---- screenshots ----

    def screenshot(self, path, wid=None):
        """A window's pixels from XWayland; without wid, the whole screen as the shell draws it."""
        if wid:
            return super().screenshot(path, wid)
        # The shell writes from inside its namespace, where only the test's folder is shared.
        inside = os.path.join(self.tmp, "shell-screenshot.png")
        shooter = self.bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot")
        ok, _ = shooter.Screenshot(False, False, inside, dbus_interface="org.gnome.Shell.Screenshot")
        if not ok:
            raise AssertionError("the shell took no screenshot")
        shutil.move(inside, path)
        return self._keep(path)

    # ---- the shell's view ----

    def shell_windows(self):
        """The windows the shell tracks, each as a dict of what its Introspect interface tells:
        the app it ties the window to ("app-id", a desktop entry's name or "window:N" for a
        window of no known app), "title", "wm-class" and more."""
        introspect = self.bus.get_object("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect")
        windows = introspect.GetWindows(dbus_interface="org.gnome.Shell.Introspect")
        return [{str(k): v for k, v in props.items()} for props in windows.values()]

    # ---- input ----

    def pointer_to(self, x, y):
        """Moves the pointer to (x, y) on the screen."""
        w, h = self.size
        self.remote.NotifyPointerMotionRelative(float(4 * w), float(4 * h))
        self.remote.NotifyPointerMotionRelative(float(x - (w - 1)), float(y - (h - 1)))

    def click(self, wid, x, y, button=1, repeat=1):
        """Clicks at (x, y) inside the client area of window wid."""
        gx, gy, _, _ = self.geometry(wid)
        self.pointer_to(gx + x, gy + y)
        for i in range(repeat):
            if i:
                time.sleep(0.08)
            self.remote.NotifyPointerButton(BUTTONS[button], True)
            self.remote.NotifyPointerButton(BUTTONS[button], False)

    def activate(self, wid):
        """Brings the window to the front with the keyboard focus, as a pager asks for it."""
        self.run(["wmctrl", "-i", "-a", hex(wid)])
        rig.wait_until(lambda: self.active_window() == wid, timeout=5, what=f"window {wid:#x} to be active")

    def active_window(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False).stdout
        try:
            return int(out.rsplit(" ", 1)[-1], 16)
        except ValueError:
            return None

    def key(self, wid, keys):
        """Types keys in xdotool's notation ("Return", "ctrl+q", "alt+h Tab") into window wid."""
        self.activate(wid)
        for chord in keys.split():
            self._keys(chord.split("+"))

    def _keys(self, names):
        syms = [keysym(n) for n in names]
        for sym in syms:
            self.remote.NotifyKeyboardKeysym(dbus.UInt32(sym), True)
        for sym in reversed(syms):
            self.remote.NotifyKeyboardKeysym(dbus.UInt32(sym), False)
