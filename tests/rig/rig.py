# SPDX-License-Identifier: MIT
"""The desktop rig: a private X display with a window manager, an isolated home, and helpers
to start the real program, find its windows, read their geometry and take screenshots.
Every process it starts dies with it, also when a test fails or the test runner is killed."""

import ctypes
import itertools
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TICKORA = os.environ.get("TICKORA", "tickora")
SYSTEM_PYTHON = "/usr/bin/python3"

_libc = ctypes.CDLL("libc.so.6", use_errno=True)
PR_SET_PDEATHSIG = 1


# The program's windows by their titles, as xdotool searches for them; the boxes (an error, the
# second start's message) carry the application's title alone.
CLOCK = "^Varnholt Tickora 4 PRESK$"
SETTINGS = "^Varnholt Tickora-Clock$"
BOX = "^Varnholt Tickora$"

# How long a start may take to its first window: half a second when the machine is idle, many
# times that when other work shares it.
START_TIMEOUT = 60


def _die_with_parent():
    # A child outlives a killed test runner otherwise; this makes the kernel end it too.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setsid()


def wait_until(predicate, timeout=10.0, interval=0.05, what="condition"):
    """Polls predicate until it returns a true value, which is returned; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# One panel at the top of the screen holding nothing but the notification area.
PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


class Desktop:
    """with Desktop(tray=None|'bus'|'sni'|'panel'|'xembed') as d: a display, openbox and, on
    request, a session bus ('bus'), our StatusNotifierItem host on one ('sni'), a real desktop
    panel on one ('panel') or an XEmbed tray ('xembed'). tray_later, for the panel: the bus is
    there, and the panel comes when d.start_panel() brings it, as at a login whose panel starts
    after the programs. window_manager=False: no openbox, for a session that brings its own;
    "xfwm4": Xfce's window manager alone in openbox's place, its settings daemon on a bus."""

    def __init__(self, tray=None, width=1024, height=768, watcher_args=(), tray_later=False, window_manager=True):
        self.tray = tray
        self.window_manager = window_manager
        self.tray_later = tray_later
        # For tray='sni': how the watcher behaves (see sni_watcher.py).
        self.watcher_args = list(watcher_args)
        self.size = (width, height)
        self.procs = []
        self.tmp = None
        self.env = {}
        self.artifacts = os.environ.get("TICKORA_ARTIFACTS")

    # ---- set-up and clean-up ----

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        self._make_home()
        self.display = self._start_xvfb()
        self.env["DISPLAY"] = self.display
        if self.window_manager == "xfwm4":
            # It reads its settings from xfconf, which the bus starts on demand.
            self._start_bus(activatable=["org.xfce.Xfconf"])
            self.spawn(["xfwm4", "--compositor=off", "--sm-client-disable"])
            wait_until(lambda: self._wm_running(), timeout=15, what="xfwm4")
        elif self.window_manager:
            self.spawn(["openbox", "--sm-disable"])
            wait_until(lambda: self._wm_running(), timeout=10, what="openbox")
        if self.tray == "bus":
            self._start_bus()  # a session bus with no tray host on it
        if self.tray == "sni":
            self._start_bus()
            self.start_watcher(self.watcher_args)
        elif self.tray == "panel":
            self._prepare_panel()
            if not self.tray_later:
                self.start_panel()
        elif self.tray == "xembed":
            self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                        "--height", "32", "--SetDockType", "true", "--transparent", "false",
                        "--tint", "0x404040"])
            wait_until(lambda: self.find_windows("^trayer$", onlyvisible=True, by="class"), timeout=10,
                       what="trayer")

    def start_watcher(self, args=()):
        """Our StatusNotifierItem watcher with its host on the rig's bus (see sni_watcher.py)."""
        self.watcher = self.spawn([SYSTEM_PYTHON, os.path.join(HERE, "sni_watcher.py")] + list(args),
                                  stdout=subprocess.PIPE)
        line = self.watcher.stdout.readline().decode().strip()
        if line != "ready":
            raise AssertionError(f"watcher did not start: {line!r}")
        return self.watcher

    def stop_watcher(self):
        self.watcher.terminate()
        self.watcher.wait()

    def stall_bus(self, seconds):
        """Stops the bus daemon for the given time, as a loaded or swapping login does; returns at once."""
        os.kill(self.bus_daemon.pid, signal.SIGSTOP)
        import threading
        timer = threading.Timer(seconds, lambda: os.kill(self.bus_daemon.pid, signal.SIGCONT))
        timer.daemon = True
        timer.start()
        return timer

    def restart_bus(self):
        """Ends the bus daemon, with whatever is on it, and starts a new one at the same address."""
        self.bus_daemon.terminate()
        self.bus_daemon.wait()
        socket_path = os.path.join(self.tmp, "bus-socket")
        if os.path.exists(socket_path):
            os.unlink(socket_path)
        address = self._private_bus("bus")
        assert address.startswith(f"unix:path={socket_path}"), address

    def _make_home(self):
        """The test's temporary folder with an isolated home, and the environment pointing there."""
        self.tmp = tempfile.mkdtemp(prefix="tickora-desktop-")
        home = os.path.join(self.tmp, "home")
        config = os.path.join(self.tmp, "config")
        runtime = os.path.join(self.tmp, "runtime")
        for d in (home, config, runtime):
            os.makedirs(d)
        os.chmod(runtime, 0o700)
        self.config_dir = config
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": config,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "LANG": "C.UTF-8",
            "TZ": os.environ.get("TZ", "UTC"),
            # No test reaches a session bus it did not start itself.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent",
        }
        # A sanitizer build's settings reach the program under test.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]

    def _prepare_panel(self):
        """The bus and the settings for a real desktop panel (Xfce's) along the top edge with its
        notification area only: a StatusNotifierItem host that draws the items' exported menus
        itself, with its settings daemon started on demand on the private bus."""
        self._start_bus(activatable=["org.xfce.Xfconf"])
        channel = os.path.join(self.config_dir, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channel)
        with open(os.path.join(channel, "xfce4-panel.xml"), "w") as f:
            f.write(PANEL_CONFIG)

    def start_panel(self):
        """The panel, returned once its notification area takes items."""
        self.panel = self.spawn(["xfce4-panel", "--disable-wm-check"])
        wait_until(lambda: self.find_windows("^xfce4-panel$", by="class"), timeout=15, what="the panel")
        # The panel's window comes before its notification area has registered as a host; a
        # program started in between finds no StatusNotifierItem host and docks over XEmbed.
        wait_until(self._sni_host_registered, timeout=15, what="the panel's notification area")
        return self.panel

    def _sni_host_registered(self):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                            "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                            "string:org.kde.StatusNotifierWatcher", "string:IsStatusNotifierHostRegistered"],
                           env=self.env, capture_output=True, text=True)
        return r.returncode == 0 and "boolean true" in r.stdout

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        w, h = self.size
        self.spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp",
                    "-noreset"], pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise AssertionError("Xvfb did not report its display")
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise AssertionError("Xvfb exited before reporting its display")
            number += chunk
        os.close(read_fd)
        return ":" + number.decode().strip()

    def _start_bus(self, activatable=()):
        """A private session bus; activatable names the system's D-Bus services it may start
        on demand (for example a panel's settings daemon), and no others."""
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._private_bus("bus", activatable)

    def _private_bus(self, name, activatable=(), any_user=False):
        """Starts a bus daemon of our own, its files named after name, and returns its address.
        any_user: processes of other users may connect too (a compositor run as another user)."""
        address_file = os.path.join(self.tmp, f"{name}-address")
        if os.path.exists(address_file):
            os.unlink(address_file)
        config = os.path.join(self.tmp, f"{name}.conf")
        services = ""
        if activatable:
            service_dir = os.path.join(self.tmp, f"{name}-services")
            os.makedirs(service_dir, exist_ok=True)
            for name in activatable:
                shutil.copy(f"/usr/share/dbus-1/services/{name}.service", service_dir)
            services = f"  <servicedir>{service_dir}</servicedir>"
        with open(config, "w") as f:
            f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={os.path.join(self.tmp, name + "-socket")}</listen>
  <auth>EXTERNAL</auth>
{services}
  <policy context="default">
{'    <allow user="*"/>' if any_user else ''}
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        with open(address_file, "w") as out:
            self.bus_daemon = self.spawn(["dbus-daemon", "--config-file", config, "--nofork", "--print-address"],
                                         stdout=out)
        def address():
            # Without the daemon's guid, as a login's bus at a fixed path is named: a client
            # refuses a bus whose guid differs from the address's, so one started anew there
            # could never be joined again.
            with open(address_file) as f:
                return f.read().strip().split(",guid=")[0]
        return wait_until(address, timeout=30, what="the D-Bus bus")

    def _wm_running(self):
        r = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in r.stdout

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 3
        for p in reversed(self.procs):
            try:
                p.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
        self.procs = []
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    # ---- processes ----

    def spawn(self, argv, env=None, **kw):
        full_env = dict(self.env)
        full_env.update(env or {})
        # A value of None leaves the variable out.
        full_env = {k: v for k, v in full_env.items() if v is not None}
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(argv, env=full_env, preexec_fn=_die_with_parent, **kw)
        self.procs.append(p)
        return p

    def run(self, argv, check=True, timeout=20, env=None):
        full_env = dict(self.env)
        full_env.update(env or {})
        r = subprocess.run(argv, env=full_env, capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed ({r.returncode}): {r.stderr}")
        return r

    def start_tickora(self, env=None, wait_for_clock=True, args=()):
        path = os.path.join(self.tmp, f"tickora-{len(self.procs)}.log")
        with open(path, "w") as log:
            p = self.spawn([TICKORA, *args], env=env, stdout=log, stderr=subprocess.STDOUT)
        p.log_path = path
        if wait_for_clock:
            self.wait_window(CLOCK, pid=p.pid, timeout=START_TIMEOUT)
        return p

    # ---- windows ----

    def find_windows(self, pattern, onlyvisible=True, pid=None, by="name"):
        argv = ["xdotool", "search", "--all"]
        if onlyvisible:
            argv.append("--onlyvisible")
        if pid is not None:
            argv += ["--pid", str(pid)]
        if pattern is not None:
            argv += [f"--{by}", pattern]
        r = self.run(argv, check=False)
        return [int(w) for w in r.stdout.split()]

    def popups(self, pid, besides=()):
        """The program's menus open now: its windows no window manager frames (override-redirect)."""
        return [w for w in self.find_windows(None, pid=pid) if w not in besides
                and "Override Redirect State: yes" in self.run(["xwininfo", "-id", str(w)], check=False).stdout]

    def wait_window(self, pattern, pid=None, timeout=15):
        return wait_until(lambda: self.find_windows(pattern, pid=pid), timeout=timeout,
                          what=f"a window named {pattern}")[0]

    def wait_no_window(self, pattern, pid=None, timeout=10):
        wait_until(lambda: not self.find_windows(pattern, pid=pid), timeout=timeout,
                   what=f"no window named {pattern}")

    def geometry(self, wid):
        """The client area's absolute position and size: (x, y, width, height)."""
        out = self.run(["xwininfo", "-id", str(wid)]).stdout
        def field(name):
            return int(re.search(rf"{name}:\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))

    def window_name(self, wid):
        return self.run(["xdotool", "getwindowname", str(wid)]).stdout.strip()

    def window_state(self, wid):
        return self.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], check=False).stdout

    def screenshot(self, path, wid=None):
        argv = ["import", "-display", self.display, "-window", str(wid) if wid else "root", path]
        self.run(argv)
        return self._keep(path)

    def _keep(self, path):
        """Copies a screenshot to the artifacts folder, when the run names one."""
        if self.artifacts:
            os.makedirs(self.artifacts, exist_ok=True)
            shutil.copy(path, os.path.join(self.artifacts, os.path.basename(path)))
        return path

    def image(self, path):
        return Image(path)

    def click(self, wid, x, y, button=1, repeat=1):
        """Clicks at (x, y) inside the client area of window wid."""
        gx, gy, _, _ = self.geometry(wid)
        # No --sync: it waits for a motion event that never comes when the pointer is already there.
        self.run(["xdotool", "mousemove", str(gx + x), str(gy + y)])
        time.sleep(0.05)
        self.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)])

    def key(self, wid, keys):
        self.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False)
        self.run(["xdotool", "key", "--clearmodifiers", keys])

    def close_window(self, wid):
        """Asks the window manager to close the window, as its close box does."""
        self.run(["wmctrl", "-i", "-c", hex(wid)])


def read_config(desktop):
    path = os.path.join(desktop.config_dir, "Varnholt", "VarnholtTickora 1.0.conf")
    values = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if "=" in line:
                    k, v = line.rstrip("\n").split("=", 1)
                    values[k] = v
    return values


# The nine values as the first run stores them.
DEFAULT_STORE = {"RESET": "NO", "BColor": "8388863", "Extern": "", "Pic": "0", "Fontsize": "20", "statusbar": "0",
                 "stayontop": "1", "TColor": "8388608", "textborder": "1"}


def store_text(**changes):
    """A store's text: the first run's values with the given ones changed or added."""
    values = dict(DEFAULT_STORE)
    values.update(changes)
    return "[General]\n" + "".join(f"{k}={v}\n" for k, v in values.items())


def write_config(desktop, text):
    d = os.path.join(desktop.config_dir, "Varnholt")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "VarnholtTickora 1.0.conf"), "w") as f:
        f.write(text)


class Image:
    """A screenshot's pixels, read through ImageMagick as binary PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        # The header is four tokens; exactly one white-space byte separates it from the pixels,
        # which may themselves start with bytes that look like white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        assert fields[0] == b"P6", fields[0]
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = data[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, colour, region=None):
        x0, y0, w, h = region or (0, 0, self.width, self.height)
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if self.pixel(x, y) == colour)


def images_differ(a, b, region=None):
    """Whether two screenshots differ (in region 'WxH+X+Y' when given), by ImageMagick's AE metric."""
    argv = ["compare", "-metric", "AE"]
    if region:
        argv = ["compare", "-metric", "AE", "-extract", region]
    r = subprocess.run(argv + [a, b, "null:"], capture_output=True, text=True)
    count = float(r.stderr.split()[0]) if r.stderr.strip() else 0
    return count > 0


def wait_ticking(desktop, window, timeout=20):
    """Waits for a frame of the window that differs from the first one looked at: the clock goes
    on. A text too large for the window only steps two pixels back and forth, every other frame
    alike: looks at a steady pace can fall in step with the tick and see one of the two frames
    only, so the pauses between them are uneven, and as many as a loaded machine needs."""
    a = desktop.screenshot(os.path.join(desktop.tmp, "ticking-a.png"), window)
    looks = itertools.count()

    def moved():
        time.sleep(random.uniform(0.05, 0.3))
        b = desktop.screenshot(os.path.join(desktop.tmp, f"ticking-b{next(looks)}.png"), window)
        return images_differ(a, b)

    wait_until(moved, timeout=timeout, interval=0, what="a frame that differs: the clock stood still")


def rss_kib(pid):
    """A process's resident memory in KiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Flood:
    """with Flood(port): hundreds of connections opened from several threads while the block
    runs, every third one silent, sending binary garbage or sending too much; all closed at exit."""

    def __init__(self, port, threads=3, per_thread=400):
        import threading
        self.port, self.per_thread = port, per_thread
        self.stop = threading.Event()
        self.sockets = []
        self.workers = [threading.Thread(target=self._run) for _ in range(threads)]

    def _run(self):
        import socket
        for i in range(self.per_thread):
            if self.stop.is_set():
                break
            try:
                s = socket.create_connection(("127.0.0.1", self.port), timeout=2)
                if i % 3 == 1:
                    s.sendall(bytes(range(256)) * 4)
                elif i % 3 == 2:
                    s.sendall(b"y" * 8000)
                self.sockets.append(s)
            except OSError:
                time.sleep(0.01)

    def __enter__(self):
        for w in self.workers:
            w.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        for w in self.workers:
            w.join()
        for s in self.sockets:
            s.close()
        return False


def watch(sample, seconds, interval=0.2):
    """The set of values sample() gives over the given time."""
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.add(sample())
        time.sleep(interval)
    return seen


def close_clock_and_start_again(desktop, first, env=None):
    """Closes the running copy's clock with its close box, starts a second copy, answers its
    message and returns the second copy's exit status."""
    clock = desktop.wait_window(CLOCK, pid=first.pid)
    desktop.close_window(clock)
    desktop.wait_no_window(CLOCK, pid=first.pid)
    second = desktop.start_tickora(env=env, wait_for_clock=False)
    box = desktop.wait_window(BOX, pid=second.pid, timeout=START_TIMEOUT)
    desktop.key(box, "Return")
    return exited(second)


def exited(proc, timeout=10):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


# The status of a test program none of whose tests ran, each skipped (ctest's SKIP_RETURN_CODE).
SKIPPED = 77


def main():
    """Runs the test module's tests. Where every one was skipped, the program says so by its
    status, so that ctest reports it skipped rather than passed."""
    import unittest
    result = unittest.main(module="__main__", verbosity=2, exit=False).result
    if result.wasSuccessful() and result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIPPED)
    sys.exit(0 if result.wasSuccessful() else 1)
