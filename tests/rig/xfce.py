# SPDX-License-Identifier: MIT
"""A real Xfce login on the rig's display: xfce4-session starts its window manager (xfwm4), its
settings daemon and its panel, then the programs of the autostart folder, and saves the session
at logout; a second login on the same display restores what it saved. Of the system's autostart
entries only Xfce's settings daemon runs, so that a login starts the same programs everywhere."""

import glob
import os
import re

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

import rig

# Session saving on, as the user has it; no logout dialog, no agents started beside the session.
# The first login, with no saved session, starts the window manager and the panel.
SESSION_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SessionName" type="string" value="Default"/>
    <property name="SaveOnExit" type="bool" value="true"/>
    <property name="PromptOnLogout" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="ssh-agent" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
    <property name="gpg-agent" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="2"/>
      <property name="Client0_Command" type="array">
        <value type="string" value="xfwm4"/>
        <value type="string" value="--compositor=off"/>
      </property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
      <property name="Client1_Command" type="array">
        <value type="string" value="xfce4-panel"/>
      </property>
      <property name="Client1_Priority" type="int" value="25"/>
      <property name="Client1_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
"""

SYSTEM_AUTOSTART = "/etc/xdg/autostart"
KEPT_SYSTEM_ENTRIES = {"xfsettingsd.desktop"}

MANAGER = "org.xfce.Session.Manager"
CLIENT = "org.xfce.Session.Client"

# The manager's state once it has started the saved session and every autostart entry.
IDLE = 1
# A client's states while the manager waits for it to interact with the user (asked, granted), for
# the second phase of a save, and once its connection has closed.
WAITING_TO_INTERACT, INTERACTING, WAITING_FOR_PHASE2, DISCONNECTED = 5, 1, 6, 7


def exec_argument(text):
    """One argument of a desktop entry's Exec line, quoted as the entry format asks: the quoted
    form's reserved characters escaped, then the string's own escape for a backslash, and a
    percent sign doubled so that it is no field code."""
    quoted = '"' + re.sub(r'(["`$\\])', r"\\\1", text) + '"'
    return quoted.replace("\\", "\\\\").replace("%", "%%")


class Session:
    """An Xfce session on a rig.Desktop(tray="panel", tray_later=True, window_manager=False): the
    session brings the window manager and the panel."""

    def __init__(self, desktop):
        self.d = desktop
        channel = os.path.join(desktop.config_dir, "xfce4", "xfconf", "xfce-perchannel-xml")
        with open(os.path.join(channel, "xfce4-session.xml"), "w") as f:
            f.write(SESSION_CONFIG)
        self.autostart_dir = os.path.join(desktop.config_dir, "autostart")
        os.makedirs(self.autostart_dir)
        # An entry of the user's own of the same name hides the system's.
        for path in glob.glob(os.path.join(SYSTEM_AUTOSTART, "*.desktop")):
            if os.path.basename(path) not in KEPT_SYSTEM_ENTRIES:
                with open(os.path.join(self.autostart_dir, os.path.basename(path)), "w") as f:
                    f.write("[Desktop Entry]\nType=Application\nHidden=true\n")
        self.bus = dbus.bus.BusConnection(desktop.env["DBUS_SESSION_BUS_ADDRESS"],
                                          mainloop=dbus.mainloop.glib.DBusGMainLoop())
        self.shell = None

    def autostart(self, desktop_file, program):
        """A copy of a desktop file in the autostart folder, its Exec line starting program."""
        with open(desktop_file) as f:
            lines = [f"Exec={exec_argument(program)}\n" if line.startswith("Exec=") else line for line in f]
        with open(os.path.join(self.autostart_dir, os.path.basename(desktop_file)), "w") as f:
            f.writelines(lines)

    def login(self):
        """Starts the session manager and returns once it has started everything it starts."""
        self.ended = os.path.join(self.d.tmp, f"session-ended-{len(self.d.procs)}")
        # The shell stays once the manager has gone, so that whatever the session left running is
        # still in the shell's process group. The rig ends the group with SIGTERM, which xfwm4 can
        # hang on: the shell then kills the whole group.
        script = 'trap "kill -KILL 0" TERM; xfce4-session & wait $!; echo $? > "$0"; sleep infinity & wait'
        self.shell = self.d.spawn(["sh", "-c", script, self.ended])
        rig.wait_until(lambda: self.state() == IDLE, timeout=60, what="the session to start")

    def _manager(self):
        return self.bus.get_object("org.xfce.SessionManager", "/org/xfce/SessionManager")

    def state(self):
        """The session manager's state, None while it is not on the bus."""
        try:
            return int(self._manager().GetState(dbus_interface=MANAGER))
        except dbus.DBusException:
            return None

    def watch_client(self, program):
        """The states the manager gives the session client that runs program from now on, as a
        list that pump() fills."""
        for path in self._manager().ListClients(dbus_interface=MANAGER):
            client = self.bus.get_object("org.xfce.SessionManager", path)
            properties = client.GetSmProperties(["Program"], dbus_interface=CLIENT)
            if str(properties.get("Program", "")) == program:
                states = []
                self.bus.add_signal_receiver(lambda old, new: states.append(int(new)), "StateChanged",
                                             CLIENT, None, path)
                return states
        raise AssertionError(f"{program} is no client of the session")

    def pump(self):
        """Takes in the signals that have come; true, to serve as a step of a wait."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return True

    def logout(self):
        """Logs out and saves the session, as the logout dialog does with saving on."""
        self.d.run(["xfce4-session-logout", "--logout"])

    def exit_status(self):
        """The session manager's exit status once it has ended, else None."""
        if not os.path.exists(self.ended):
            return None
        with open(self.ended) as f:
            text = f.read().strip()
        return int(text) if text else None

    def saved_session(self):
        """The text of the session the manager saved (one file for the display), or None."""
        paths = glob.glob(os.path.join(self.d.env["XDG_CACHE_HOME"], "sessions", "xfce4-session-*"))
        paths = [p for p in paths if not p.endswith(".bak")]
        if not paths:
            return None
        assert len(paths) == 1, paths
        with open(paths[0], errors="replace") as f:
            return f.read()

    def processes_of(self, program):
        """The ids of this login's live processes (the shell's process group) that run the given
        program's file."""
        real = os.path.realpath(program)
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    # The fields after the name, which is in brackets and may hold anything.
                    fields = f.read().rsplit(")", 1)[1].split()
                if fields[0] != "Z" and int(fields[2]) == self.shell.pid \
                        and os.readlink(f"/proc/{entry}/exe") == real:
                    found.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
        return sorted(found)
