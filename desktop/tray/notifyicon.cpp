// SPDX-License-Identifier: MIT
// The tray icon over Qt's system tray: StatusNotifierItem over D-Bus or the XEmbed tray.
#include "notifyicon.h"

#include "contextmenuwatch.h"
#include "desktop/bus/statusnotifier.h"
#include "menuplace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// A StatusNotifierItem host has no double-click: it sends Activate for a plain click, which
// then stands for the double-click of the older tray.
bool statusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QLatin1String(StatusNotifier::WatcherService)).value();
}

} // namespace

NotifyIcon::NotifyIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(icon, this)), m_holdLimit(new QTimer(this))
{
    m_icon->setContextMenu(menu);
    m_holdLimit->setSingleShot(true);
    m_holdLimit->setInterval(HoldAtMostMs);
    connect(m_holdLimit, &QTimer::timeout, this, [this] { hold(false); });
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(int(reason)); });

    // Hosts that ask for the menu get the program's own, with the very same entries.
    m_hostMenu = std::make_unique<QMenu>();
    m_hostMenu->setObjectName(QStringLiteral("TrayHostMenu"));
    const QList<QAction *> entries = menu->actions();
    m_hostMenu->addActions(entries);
    // A tray that draws the tip over its open menu would cover the menu's items once a beat.
    // Not every tray says when its menu closes; a chosen entry closes it too, and leaves none of
    // ours open.
    for (QMenu *shown : {menu, m_hostMenu.get()}) {
        connect(shown, &QMenu::aboutToShow, this, [this] { hold(true); });
        connect(shown, &QMenu::aboutToHide, this, [this] { hold(false); });
    }
    for (QAction *entry : entries) {
        connect(entry, &QAction::triggered, this, [this] { hold(false); });
        connect(entry, &QAction::triggered, m_hostMenu.get(), &QMenu::close);
    }
    m_menuWatch = new ContextMenuWatch(this);
    connect(m_menuWatch, &ContextMenuWatch::requested, this, &NotifyIcon::openMenuAt);
}

NotifyIcon::~NotifyIcon() = default;

void NotifyIcon::openMenuAt(QPoint at)
{
    QList<QRect> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (const QScreen *screen : all)
        screens.append(screen->geometry());
    // Not exec(): a menu held open in the middle of a tick would hold the clock still.
    m_hostMenu->popup(MenuPlace::onScreens(at, screens));
}

bool NotifyIcon::send(Message message, const QString &tip)
{
    switch (message) {
    case Add:
        if (m_icon->isVisible())
            return false;
        m_clickActivates = statusNotifierHostPresent();
        m_icon->setToolTip(m_tip);
        // Shown even while no tray is there: Qt docks the icon when a tray appears later, as
        // when the panel starts after the clock at login.
        m_icon->show();
        if (m_clickActivates)
            m_menuWatch->start();
        return QSystemTrayIcon::isSystemTrayAvailable();
    case Modify: {
        if (!m_icon->isVisible())
            return false;
        // Twenty ticks a second carry the same text most of the time; a tray host needs to
        // hear only of real changes.
        const QString cut = tip.left(MaxTipLength);
        if (m_held)
            m_heldTip = cut;
        else if (cut != m_tip)
            setTip(cut);
        return true;
    }
    case Delete:
        if (!m_icon->isVisible())
            return false;
        m_icon->hide();
        return true;
    }
    return false;
}

void NotifyIcon::hold(bool held)
{
    if (held) {
        // A menu opened again while held starts the limit afresh.
        if (!m_held)
            m_heldTip = m_tip;
        m_held = true;
        m_holdLimit->start();
        return;
    }
    m_holdLimit->stop();
    if (!m_held)
        return;
    m_held = false;
    if (m_heldTip != m_tip && m_icon->isVisible())
        setTip(m_heldTip);
}

void NotifyIcon::setTip(const QString &tip)
{
    m_tip = tip;
    m_icon->setToolTip(m_tip);
}

void NotifyIcon::onActivated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::DoubleClick:
        emit doubleClicked();
        break;
    case QSystemTrayIcon::Trigger:
        if (m_clickActivates)
            emit doubleClicked();
        break;
    case QSystemTrayIcon::Context:
        emit contextRequested();
        break;
    default:
        break;
    }
}
