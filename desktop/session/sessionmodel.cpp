// SPDX-License-Identifier: MIT
// What the desktop session offers the tray icon now: the answers from the events seen so far.
#include "sessionmodel.h"

void SessionModel::busConnected()
{
    // A bus joined anew has a watcher and hosts of its own, told by the events that follow.
    m_bus = true;
    m_watcher = false;
    m_watcherSaysHost = false;
    m_watcherShowsWindow = false;
    m_watcherOwner.clear();
    m_shellOwner.clear();
    m_hosts.clear();
    m_item = Item::Unregistered;
    m_drops = 0;
}

void SessionModel::busLost()
{
    m_bus = false;
    m_watcher = false;
    m_watcherSaysHost = false;
    m_watcherShowsWindow = false;
    m_watcherOwner.clear();
    m_shellOwner.clear();
    m_hosts.clear();
    m_item = Item::Unregistered;
    m_drops = 0;
}

void SessionModel::watcherAppeared()
{
    if (!m_bus)
        return;
    m_watcher = true;
    // Whatever the last owner took or turned away, this one has not heard of our item.
    m_item = Item::Unregistered;
    m_drops = 0;
    m_watcherOwner.clear();
    m_watcherSaysHost = false;
    m_watcherShowsWindow = false;
}

void SessionModel::watcherGone()
{
    m_watcher = false;
    m_watcherOwner.clear();
    m_watcherSaysHost = false;
    m_watcherShowsWindow = false;
    m_item = Item::Unregistered;
}

void SessionModel::watcherSaysHost(bool registered)
{
    if (!m_watcher)
        return;
    m_watcherSaysHost = registered;
    // A host that comes may be what the watcher waited for before it takes items.
    if (registered && m_item == Item::Refused)
        m_item = Item::Unregistered;
}

void SessionModel::watcherShowsWindow(bool shows)
{
    if (m_watcher)
        m_watcherShowsWindow = shows;
}

void SessionModel::watcherOwner(const QString &connection)
{
    if (m_watcher)
        m_watcherOwner = connection;
}

void SessionModel::shellOwner(const QString &connection)
{
    if (m_bus)
        m_shellOwner = connection;
}

bool SessionModel::isShell(const QString &connection) const
{
    return !connection.isEmpty() && connection == m_shellOwner;
}

void SessionModel::hostNameOwned(const QString &name)
{
    if (m_bus)
        m_hosts.insert(name);
}

void SessionModel::hostNameGone(const QString &name)
{
    m_hosts.remove(name);
}

void SessionModel::itemRegistering()
{
    if (m_watcher)
        m_item = Item::Registering;
}

void SessionModel::itemRegistered()
{
    if (m_watcher)
        m_item = Item::Registered;
}

void SessionModel::itemRefused()
{
    if (m_watcher)
        m_item = Item::Refused;
}

void SessionModel::itemWithdrawn()
{
    m_item = Item::Unregistered;
}

void SessionModel::itemDropped()
{
    if (!m_watcher || m_item != Item::Registered)
        return;
    m_item = ++m_drops > DropsTakenBack ? Item::Refused : Item::Unregistered;
}

void SessionModel::xembedTray(bool present)
{
    m_xembed = present;
}

bool SessionModel::hostPresent() const
{
    if (!m_bus || !m_watcher)
        return false;
    // A watcher may outlive the panel that hosted the icons and still say a host is registered;
    // its word holds only while a host owns its name, the watcher's own process shows a window,
    // or the watcher is the desktop shell's own, whose top bar is the panel.
    const bool panelUp = m_watcherShowsWindow || isShell(m_watcherOwner);
    return !m_hosts.isEmpty() || (m_watcherSaysHost && panelUp);
}

SessionModel::Tray SessionModel::tray() const
{
    if (hostPresent() && m_item != Item::Refused)
        return Tray::StatusNotifier;
    if (m_xembed)
        return Tray::XEmbed;
    return Tray::None;
}

bool SessionModel::iconShown() const
{
    switch (tray()) {
    case Tray::StatusNotifier:
        return m_item == Item::Registered;
    case Tray::XEmbed:
        return true;
    case Tray::None:
        break;
    }
    return false;
}

bool SessionModel::shouldRegister() const
{
    return m_bus && m_watcher && m_item == Item::Unregistered;
}
