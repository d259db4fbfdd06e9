# SPDX-License-Identifier: MIT
"""sway for the rig: the real compositor, headless, with its XWayland display, swaybar's tray on a
private session bus, and input through sway's own seat commands.

How it is built, and what was found along the way:
- sway will not run as root. Run as root (as the tests are in CI), the rig starts it, and only
  it, as the unprivileged user nobody, in a PID namespace of its own; otherwise as the rig's own
  user. Its runtime folder (mode 0700) and home are that user's own; the program under test keeps
  the rig's. sway forks a process that waits on XWayland and keeps XWayland's connection open:
  left behind, both would live on; the namespace, or the process group, ends them.
- WLR_BACKENDS=headless with WLR_LIBINPUT_NO_DEVICES=1 needs no seat, GPU or input devices;
  WLR_RENDERER=pixman draws without a GPU.
- XWayland lets in only clients of its own user; the rig lets its own in with xhost as sway's
  user. The display's number is read from sway's log ("Starting Xwayland on :N").
- The bus lets in every user: swaybar connects as sway's user, the program as the rig's.
- xdotool's XTEST input never reaches sway. Without input devices the seat has no pointer, so
  XWayland gets no pointer events at all, and sway's `seat - cursor` commands move nothing and
  click nothing there. The rig's pointer and keys are a virtual pointer and keyboard: wayvnc's,
  driven over its local socket with the few messages of the remote framebuffer protocol that
  carry input. A virtual pointer goes through sway like a mouse: it drags by the title bar.
  Windows are found and measured through XWayland (xdotool, xwininfo) and sway's tree
  (`swaymsg -t get_tree`).
- swaybar is no X client: XWayland's screenshots leave it out. grim, as sway's user, takes the
  whole output with the bar, which is how the tray's icons are found.
- sway draws a title bar for floating windows without telling the window: the program sees no
  frame."""

import glob
import json
import os
import pwd
import re
import signal
import socket
import struct
import subprocess
import time

import rig

SWAY_CONFIG = """output HEADLESS-1 resolution {width}x{height} position 0 0
xwayland force
focus_follows_mouse no
"""

BAR_CONFIG = """bar {{
  position {bar}
  tray_output *
}}
"""

def available():
    """Why sway cannot run here, or None."""
    for tool in ("sway", "swaymsg", "swaybar", "Xwayland", "xhost", "wayvnc", "grim"):
        if not any(os.access(os.path.join(d, tool), os.X_OK) for d in os.environ.get("PATH", "/usr/bin").split(":")):
            return f"{tool} is not installed"
    return None


class Sway(rig.Desktop):
    """with Sway() as d: sway on a headless output of the given size, swaybar's tray on a bar at
    the top or bottom, XWayland as d.display; the rest of rig.Desktop's helpers work on XWayland.
    bar_later: sway starts without its bar, which d.start_bar() brings as a reload of the
    configuration does."""

    def __init__(self, width=1024, height=768, bar="top", bar_later=False):
        super().__init__(tray=None, width=width, height=height)
        self.bar = bar
        self.bar_later = bar_later

    def _start(self):
        self._make_home()
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            self.sway_uid, self.sway_gid, self.sway_user = user.pw_uid, user.pw_gid, user.pw_name
        else:
            self.sway_uid, self.sway_gid = os.getuid(), os.getgid()
            self.sway_user = pwd.getpwuid(self.sway_uid).pw_name
        os.chmod(self.tmp, 0o755)
        self.sway_runtime = self._folder("sway-runtime", 0o700)
        sway_home = self._folder("sway-home", 0o755)
        # sway and swaybar, run as their own user, are on the bus too.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._private_bus("bus", any_user=True)
        config = self._write_config(with_bar=not self.bar_later)
        self.sway_log = os.path.join(self.tmp, "sway.log")
        self.sway_env = {
            "PATH": self.env["PATH"],
            "HOME": sway_home,
            "XDG_RUNTIME_DIR": self.sway_runtime,
            "XDG_CONFIG_HOME": os.path.join(sway_home, ".config"),
            "XDG_CACHE_HOME": os.path.join(sway_home, ".cache"),
            "LANG": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
            "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
        }
        argv = ["sway", "-V", "-c", config]
        with open(self.sway_log, "w") as log:
            if self.sway_uid != os.getuid():
                argv = ["setpriv", f"--reuid={self.sway_uid}", f"--regid={self.sway_gid}", "--clear-groups", "--"] + argv
                # sway leaves a process of its own behind that waits on XWayland for good: in a
                # PID namespace of their own, all go when the rig ends them or itself ends.
                # Where no namespace can be made, the process group is ended at close.
                namespace = ["unshare", "--pid", "--fork", "--kill-child"]
                if subprocess.run(namespace + ["true"], capture_output=True).returncode == 0:
                    argv = namespace + argv
                self.sway = self.spawn(argv, env=self.sway_env, stdout=log, stderr=subprocess.STDOUT)
            else:
                self.sway = self._spawn_as_sway_user(argv, stdout=log, stderr=subprocess.STDOUT)
        ipc = rig.wait_until(lambda: glob.glob(os.path.join(self.sway_runtime, "sway-ipc.*.sock")),
                             timeout=20, what="sway's socket")[0]
        self.env["SWAYSOCK"] = ipc
        self.display = rig.wait_until(self._xwayland_display, timeout=20, what="XWayland's display")
        self.env["DISPLAY"] = self.display
        if self.sway_uid != os.getuid():
            me = pwd.getpwuid(os.getuid()).pw_name
            rig.wait_until(lambda: self._as_sway_user(["xhost", f"+si:localuser:{me}"]).returncode == 0,
                           timeout=20, what="XWayland to let the rig in")
        rig.wait_until(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, timeout=20, what="XWayland")
        if not self.bar_later:
            rig.wait_until(self._tray_host, timeout=20, what="swaybar's tray")
        self._start_input()

    def _write_config(self, with_bar):
        config = os.path.join(self.tmp, "sway.conf")
        w, h = self.size
        with open(config, "w") as f:
            f.write(SWAY_CONFIG.format(width=w, height=h))
            if with_bar:
                f.write(BAR_CONFIG.format(bar=self.bar))
        os.chmod(config, 0o644)
        return config

    def start_bar(self):
        """The bar with its tray, as a configuration reloaded with a bar added brings it."""
        self._write_config(with_bar=True)
        self.swaymsg("reload")
        rig.wait_until(self._tray_host, timeout=20, what="swaybar's tray")

    def _start_input(self):
        self.wayland = rig.wait_until(lambda: [os.path.basename(p) for p in glob.glob(os.path.join(self.sway_runtime, "wayland-*"))
                                               if not p.endswith(".lock")], timeout=10, what="sway's Wayland socket")[0]
        wayland = self.wayland
        path = os.path.join(self.sway_runtime, "vnc.sock")
        with open(os.path.join(self.tmp, "wayvnc.log"), "w") as log:
            self._spawn_as_sway_user(["wayvnc", "--unix-socket", path], env={"WAYLAND_DISPLAY": wayland},
                                     stdout=log, stderr=subprocess.STDOUT)
        rig.wait_until(lambda: os.path.exists(path), timeout=15, what="wayvnc's socket")
        self.vnc = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.vnc.settimeout(10)
        self.vnc.connect(path)
        version = self._vnc_read(12)
        self.vnc.sendall(version)
        types = self._vnc_read(self._vnc_read(1)[0])
        if 1 not in types:
            raise AssertionError(f"wayvnc asks for authentication: {list(types)}")
        self.vnc.sendall(b"\x01")
        if struct.unpack(">I", self._vnc_read(4))[0] != 0:
            raise AssertionError("wayvnc refused the rig")
        self.vnc.sendall(b"\x01")  # shared
        header = self._vnc_read(24)
        self._vnc_read(struct.unpack(">I", header[20:24])[0])
        self.buttons = 0
        self._pointer_at = (0, 0)

    def _vnc_read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.vnc.recv(size - len(data))
            if not chunk:
                raise AssertionError("wayvnc closed the connection")
            data += chunk
        return data

    def close(self):
        if getattr(self, "vnc", None):
            self.vnc.close()
            self.vnc = None
        sway = getattr(self, "sway", None)
        super().close()
        # What sway left behind in its process group outlives it otherwise.
        if sway:
            try:
                os.killpg(sway.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def _folder(self, name, mode):
        path = os.path.join(self.tmp, name)
        os.makedirs(path)
        os.chmod(path, mode)
        os.chown(path, self.sway_uid, self.sway_gid)
        return path

    def _drop_to_sway_user(self):
        os.setsid()
        if self.sway_uid != os.getuid():
            os.setgroups([])
            os.setgid(self.sway_gid)
            os.setuid(self.sway_uid)
        # After the change of user, which clears it.
        rig._libc.prctl(rig.PR_SET_PDEATHSIG, signal.SIGKILL)

    def _spawn_as_sway_user(self, argv, env=None, **kw):
        p = subprocess.Popen(argv, env=dict(self.sway_env, **(env or {})), preexec_fn=self._drop_to_sway_user, **kw)
        self.procs.append(p)
        return p

    def _as_sway_user(self, argv):
        env = dict(self.sway_env, DISPLAY=self.display)
        return subprocess.run(argv, env=env, preexec_fn=self._drop_to_sway_user, capture_output=True, text=True,
                              timeout=20)

    def _xwayland_display(self):
        if self.sway.poll() is not None:
            raise AssertionError(f"sway ended ({self.sway.returncode}): {self.log_tail()}")
        with open(self.sway_log, errors="replace") as f:
            m = re.search(r"Starting Xwayland on (:\d+)", f.read())
        return m and m.group(1)

    def _tray_host(self):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                           env=self.env, capture_output=True, text=True)
        return "StatusNotifierHost" in r.stdout and "StatusNotifierWatcher" in r.stdout

    def log_tail(self, lines=20):
        with open(self.sway_log, errors="replace") as f:
            return "".join(f.readlines()[-lines:])

    # ---- sway's view ----

    def swaymsg(self, *args, check=True):
        r = self.run(["swaymsg", *args], check=False)
        if check and r.returncode != 0:
            raise AssertionError(f"swaymsg {args} failed: {r.stdout} {r.stderr}")
        return r.stdout

    def tree(self):
        return json.loads(self.swaymsg("-t", "get_tree", "-r"))

    def node(self, wid):
        """sway's node of the X window wid, or None."""
        def walk(node):
            if node.get("window") == wid:
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        return walk(self.tree())

    def content(self, wid):
        """Where sway shows the window's own pixels: (x, y, width, height), title bar not included;
        None until sway has mapped it."""
        node = self.node(wid)
        if node is None:
            return None
        r, w = node["rect"], node["window_rect"]
        return (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])

    def output_screenshot(self, path):
        """What sway shows on its output, the bar with its tray included, as a PNG at path."""
        r = subprocess.run(["grim", "-"], env=dict(self.sway_env, WAYLAND_DISPLAY=self.wayland),
                           preexec_fn=self._drop_to_sway_user, capture_output=True, timeout=20)
        if r.returncode != 0:
            raise AssertionError(f"grim failed: {r.stderr.decode(errors='replace')}")
        with open(path, "wb") as f:
            f.write(r.stdout)
        return self._keep(path)

    def tray_icon(self):
        """Where swaybar draws the tray's only icon, (x, y, width, height), or None while it draws
        none. The bar has no status line: the tray is all it draws at its right end."""
        image = rig.Image(self.output_screenshot(os.path.join(self.tmp, "sway-output.png")))
        # The bar's rows, from its outer edge in, as far as its background reaches.
        edge = 0 if self.bar == "top" else image.height - 1
        inward = 1 if self.bar == "top" else -1
        background = image.pixel(image.width // 2, edge)
        rows = []
        while 0 <= edge + inward * len(rows) < image.height \
                and image.pixel(image.width // 2, edge + inward * len(rows)) == background:
            rows.append(edge + inward * len(rows))
        def drawn(x):
            return [y for y in rows if image.pixel(x, y) != background]
        # An icon's padded square ends at the bar's right end; what lies further off is the
        # workspaces' buttons.
        right = image.width - 1
        while right >= image.width - len(rows) and not drawn(right):
            right -= 1
        if right < image.width - len(rows):
            return None
        left, icon = right, []
        while left >= 0 and drawn(left):
            icon += drawn(left)
            left -= 1
        return (left + 1, min(icon), right - left, max(icon) - min(icon) + 1)

    def title_bar(self, wid):
        """The title bar sway draws above the window: (x, y, width, height)."""
        node = self.node(wid)
        # deco_rect's corner counts from the workspace's in this sway, not the container's: the
        # bar is read as lying right above the window's rectangle.
        r, deco = node["rect"], node["deco_rect"]
        return (r["x"], r["y"] - deco["height"], deco["width"], deco["height"])

    # ---- input through a virtual pointer and keyboard ----

    def _send_pointer(self, pause=True):
        x, y = self._pointer_at
        self.vnc.sendall(struct.pack(">BBHH", 5, self.buttons, x, y))
        if pause:
            # Each step on its own, as a hand on a mouse makes them.
            time.sleep(0.05)

    def pointer(self, x, y):
        self._pointer_at = (x, y)
        self._send_pointer()

    def press(self, button=1):
        self.buttons |= 1 << (button - 1)
        self._send_pointer()

    def release(self, button=1):
        self.buttons &= ~(1 << (button - 1))
        self._send_pointer()

    def click_at(self, x, y, button=1, at_once=False):
        """A click at (x, y); at_once, the motion there and the click come together, as from a
        tool that clicks at a point."""
        self._pointer_at = (x, y)
        self._send_pointer(pause=not at_once)
        self.buttons |= 1 << (button - 1)
        self._send_pointer(pause=not at_once)
        self.buttons &= ~(1 << (button - 1))
        self._send_pointer()

    def drag(self, start, end, steps=8):
        self.pointer(*start)
        self.press()
        for i in range(1, steps + 1):
            self.pointer(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        self.release()

    def focused(self):
        """The X window that has the keyboard focus."""
        return int(self.run(["xdotool", "getwindowfocus"], check=False).stdout.strip() or 0)

    def press_key(self, keysym):
        """Presses and releases one key, by its X keysym."""
        for down in (1, 0):
            self.vnc.sendall(struct.pack(">BBxxI", 4, down, keysym))
        time.sleep(0.05)
