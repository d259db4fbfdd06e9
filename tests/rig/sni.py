# SPDX-License-Identifier: MIT
"""Test-side access to a StatusNotifierItem on the rig's private bus: properties, actions, menu."""

import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


class Tray:
    def __init__(self, address):
        self.bus = dbus.bus.BusConnection(address, mainloop=dbus.mainloop.glib.DBusGMainLoop())

    def items(self):
        watcher = self.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
        return [str(i) for i in watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                                             dbus_interface="org.freedesktop.DBus.Properties")]

    def _item(self, item):
        service, _, path = item.partition("/")
        return self.bus.get_object(service, "/" + (path or "StatusNotifierItem"))

    def prop(self, item, name):
        return self._item(item).Get(ITEM, name, dbus_interface="org.freedesktop.DBus.Properties")

    def tooltip(self, item):
        """The tip's title: (icon name, icon pixmaps, title, text) carries the tip as its title."""
        return str(self.prop(item, "ToolTip")[2])

    def activate(self, item):
        self._item(item).Activate(0, 0, dbus_interface=ITEM)

    def context_menu(self, item, x=0, y=0):
        """Asks the item for its menu at a point, as hosts that draw no menu themselves do."""
        self._item(item).ContextMenu(x, y, dbus_interface=ITEM)

    def open_menu(self, item):
        """Opens the menu as trays that draw it themselves do: they announce it to the item's
        exported menu (AboutToShow, then the "opened" event) and never call ContextMenu."""
        menu = self._menu(item)
        menu.AboutToShow(0, dbus_interface=MENU)
        menu.Event(0, "opened", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU)

    def close_menu(self, item):
        self._menu(item).Event(0, "closed", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU)

    def _menu(self, item):
        return self.bus.get_object(item.partition("/")[0], str(self.prop(item, "Menu")))

    def menu_items(self, item):
        """Label to id of the item's menu entries, separators left out."""
        service = item.partition("/")[0]
        menu = self.bus.get_object(service, str(self.prop(item, "Menu")))
        _, layout = menu.GetLayout(0, -1, ["label", "type"], dbus_interface=MENU)
        entries = {}
        for child in layout[2]:
            ident, props, _ = child
            if props.get("type") != "separator":
                # dbusmenu marks the access key with "_" where Qt writes "&".
                entries[str(props.get("label", "")).replace("_", "&")] = int(ident)
        return entries

    def click_menu(self, item, label):
        service = item.partition("/")[0]
        menu = self.bus.get_object(service, str(self.prop(item, "Menu")))
        ident = self.menu_items(item)[label]
        menu.Event(ident, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU)

    def count_signals(self, item, signal, seconds):
        """How often the item emits the signal within the given time."""
        return len(self.heard(item, [signal], seconds))

    def heard(self, item, signals, seconds):
        """The item's signals of the given names within the given time, in the order sent: each
        as its name and its arguments."""
        heard = []

        def seen(*args, member=None):
            if member in signals:
                heard.append((member, tuple(str(a) if isinstance(a, dbus.String) else a for a in args)))

        match = self.bus.add_signal_receiver(seen, dbus_interface=ITEM, bus_name=item.partition("/")[0],
                                             member_keyword="member")
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.01)
        match.remove()
        return heard


def start_with_item(desktop, env=None):
    """Starts the program on the rig's bus and waits for its one tray item: (process, tray, item)."""
    import rig
    p = desktop.start_tickora(env=env)
    tray = Tray(desktop.env["DBUS_SESSION_BUS_ADDRESS"])
    items = rig.wait_until(tray.items, what="the tray item")
    assert len(items) == 1, items
    return p, tray, items[0]
