// SPDX-License-Identifier: MIT
// The names of the StatusNotifierItem protocol on the session bus, by which trays over the bus
// are found, asked and answered.
#pragma once

namespace StatusNotifier {

// The watcher through which items and hosts find each other.
inline constexpr char WatcherService[] = "org.kde.StatusNotifierWatcher";
inline constexpr char WatcherPath[] = "/StatusNotifierWatcher";
inline constexpr char WatcherInterface[] = "org.kde.StatusNotifierWatcher";
inline constexpr char HostRegisteredProperty[] = "IsStatusNotifierHostRegistered";

// A host (a panel's notification area) owns a name that begins with one of these.
inline constexpr const char *HostPrefixes[] = {"org.kde.StatusNotifierHost-", "org.freedesktop.StatusNotifierHost-"};

// An item's own interface, whose ContextMenu a host calls for the menu at a point.
inline constexpr char ItemInterface[] = "org.kde.StatusNotifierItem";
inline constexpr char RegisterItemMethod[] = "RegisterStatusNotifierItem";

// An item registered by a name of its own lives at this path under that name, as hosts expect;
// the name is this prefix followed by the process id and the item's number.
inline constexpr char ItemPath[] = "/StatusNotifierItem";
inline constexpr char ItemNamePrefix[] = "org.kde.StatusNotifierItem-";

// GNOME Shell's own name. Its AppIndicator extension is a watcher and a host in the shell's own
// process, which owns no host name and shows no window of its own (its panel is the shell's top
// bar), and asks every item's menu to be made ready as it takes the item, with nothing shown.
inline constexpr char DesktopShellService[] = "org.gnome.Shell";

// The menu an item exports for trays that draw it themselves.
inline constexpr char MenuInterface[] = "com.canonical.dbusmenu";

} // namespace StatusNotifier
