# SPDX-License-Identifier: MIT
"""A small StatusNotifierWatcher with a host registered, for the tray tests: tray programs see a
StatusNotifierItem tray and register their items here. Prints "ready" once it owns its names.

It owns a host's name too, as a panel's notification area does, unless told otherwise:
  --host-gone  says a host is registered though none is on the bus (a panel that has ended)
  --silent     takes calls and never answers them (a hung panel)
  --delay S    answers every call S seconds late (a loaded machine at login)
  --refuse     answers an item's registration with an error
  --error      answers every question of its properties with an error, but for the list of items,
               which the tests read (a watcher of an older or broken kind)"""

import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

IFACE = "org.kde.StatusNotifierWatcher"
PROPS = "org.freedesktop.DBus.Properties"

INTROSPECTION = f"""<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="{IFACE}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="{PROPS}">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>
"""


class Watcher(dbus.service.Object):
    def __init__(self, bus, silent=False, delay=0.0, refuse=False, error=False):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []
        self.silent = silent
        self.delay = delay
        self.refuse = refuse
        self.error = error
        self.unanswered = []
        bus.add_signal_receiver(self._owner_changed, "NameOwnerChanged", "org.freedesktop.DBus")

    def _owner_changed(self, name, old, new):
        if new:
            return
        for item in list(self.items):
            if item.split("/")[0] == name:
                self.items.remove(item)
                self.StatusNotifierItemUnregistered(item)

    @dbus.service.method(IFACE, in_signature="s", sender_keyword="sender", async_callbacks=("done", "failed"))
    def RegisterStatusNotifierItem(self, service, sender=None, done=None, failed=None):
        if self.silent:
            self.unanswered.append(done)
            return
        if self.delay:
            GLib.timeout_add(int(self.delay * 1000), lambda: self._register(service, sender, done, failed) and False)
            return
        self._register(service, sender, done, failed)

    def _register(self, service, sender, done, failed):
        if self.refuse:
            failed(dbus.exceptions.DBusException("no items taken here", name="org.kde.StatusNotifierWatcher.Refused"))
            return
        done()
        item = sender + service if service.startswith("/") else service
        if item not in self.items:
            self.items.append(item)
            self.StatusNotifierItemRegistered(item)

    @dbus.service.method(IFACE, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(IFACE, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(IFACE, signature="s")
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(IFACE)
    def StatusNotifierHostRegistered(self):
        pass

    def _props(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @staticmethod
    def _unknown(name):
        return dbus.exceptions.DBusException(f"no property {name} here", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v", async_callbacks=("done", "failed"))
    def Get(self, interface, name, done=None, failed=None):
        if self.silent:
            self.unanswered.append(done)
            return
        if self.error and name != "RegisteredStatusNotifierItems":
            failed(self._unknown(name))
            return
        if self.delay:
            GLib.timeout_add(int(self.delay * 1000), lambda: done(self._props()[name]) and False)
            return
        done(self._props()[name])

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}", async_callbacks=("done", "failed"))
    def GetAll(self, interface, done=None, failed=None):
        if self.silent:
            self.unanswered.append(done)
            return
        if self.error:
            failed(self._unknown("IsStatusNotifierHostRegistered"))
            return
        done(self._props())

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return INTROSPECTION


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    delay = float(sys.argv[sys.argv.index("--delay") + 1]) if "--delay" in sys.argv else 0.0
    watcher = Watcher(bus, silent="--silent" in sys.argv, delay=delay, refuse="--refuse" in sys.argv,
                      error="--error" in sys.argv)
    name = dbus.service.BusName(IFACE, bus, do_not_queue=True)
    if "--host-gone" not in sys.argv:
        host = dbus.service.BusName(f"org.kde.StatusNotifierHost-{os.getpid()}", bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
