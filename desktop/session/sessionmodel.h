// SPDX-License-Identifier: MIT
// What the desktop session offers the tray icon now, kept from the bus's and the display's events.
#pragma once

#include <QSet>
#include <QString>

// Fed the session's events as they come (the bus, the StatusNotifierItem watcher and hosts, the
// XEmbed tray's selection, our item's registration), it answers which tray holds the icon now,
// whether the icon is shown in one, and when the item must be registered (again). It knows
// nothing of the display or the bus itself, so every order of events can be tried without them.
class SessionModel
{
public:
    enum class Tray {
        None,
        // Our own item over the session bus, shown by a StatusNotifierItem host.
        StatusNotifier,
        // Qt's tray icon, docked into the older XEmbed notification area.
        XEmbed,
    };

    // The session bus: joined, or the connection ended. A lost bus takes everything on it along.
    void busConnected();
    void busLost();

    // The watcher's name got an owner or lost it. A new owner knows nothing of our item.
    void watcherAppeared();
    void watcherGone();
    // What the watcher says of hosts: its property, or its signals for a host registered or gone.
    void watcherSaysHost(bool registered);
    // Whether the watcher's process (or the one that started it) shows a window: a panel that is
    // its own watcher and owns no host name.
    void watcherShowsWindow(bool shows);

    // The connections that own the watcher's name and the desktop shell's (org.gnome.Shell) now;
    // empty for none. A watcher in the shell's own process has the shell's top bar as its panel.
    void watcherOwner(const QString &connection);
    void shellOwner(const QString &connection);

    // A host owns a name such as org.kde.StatusNotifierHost-1234, or lost it.
    void hostNameOwned(const QString &name);
    void hostNameGone(const QString &name);

    // Our item's registration with the watcher: sent, accepted, or answered with an error; or
    // the item taken off the bus by the program, which the watcher then forgets.
    void itemRegistering();
    void itemRegistered();
    void itemRefused();
    void itemWithdrawn();
    // The watcher says it let go of our item, which the program did not withdraw. GNOME Shell's
    // AppIndicator extension now and then drops an item as it takes it: the item is registered
    // again, a few times a watcher at most, and then counts as turned away.
    void itemDropped();
    static constexpr int DropsTakenBack = 3;

    // The XEmbed tray's selection (_NET_SYSTEM_TRAY_S<n>) has an owner, or none.
    void xembedTray(bool present);

    // The tray that is to hold the icon now. A StatusNotifierItem host is preferred: a panel that
    // hosts both (or bridges XEmbed icons to its StatusNotifierItem host) would otherwise show two.
    Tray tray() const;
    // Whether the icon is seen in a tray now, given that the program shows it.
    bool iconShown() const;
    // Whether our item is to be registered with the watcher now: a watcher is there and has not
    // been asked yet, or has forgotten us (a new owner, a new bus).
    bool shouldRegister() const;
    // Whether a StatusNotifierItem host is there at all, whether or not it took our item.
    bool hostPresent() const;

    // Whether a connection, by its unique name, is the desktop shell's own.
    bool isShell(const QString &connection) const;

    bool busUp() const { return m_bus; }
    bool watcherUp() const { return m_bus && m_watcher; }
    bool itemUp() const { return m_item == Item::Registered; }

private:
    enum class Item { Unregistered, Registering, Registered, Refused };

    bool m_bus = false;
    bool m_watcher = false;
    bool m_watcherSaysHost = false;
    bool m_watcherShowsWindow = false;
    QString m_watcherOwner;
    QString m_shellOwner;
    QSet<QString> m_hosts;
    Item m_item = Item::Unregistered;
    int m_drops = 0;
    bool m_xembed = false;
};
