// SPDX-License-Identifier: MIT
// The tray icon in whichever tray the session offers: our own StatusNotifierItem over the session
// bus, or Qt's tray icon in an XEmbed tray; moved between them as the session changes.
#include "notifyicon.h"

#include "desktop/session/sessiondriver.h"
#include "menuplace.h"
#include "statusnotifieritem.h"
#include "util/logcategories.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

NotifyIcon::NotifyIcon(const QIcon &icon, QMenu *menu, SessionDriver &session, QObject *parent)
    : QObject(parent), m_session(session), m_icon(new QSystemTrayIcon(icon, this)),
      m_item(new StatusNotifierItem(icon, menu, this)), m_holdLimit(new QTimer(this))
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

    // A StatusNotifierItem host has no double-click: it sends Activate for a plain click.
    connect(m_item, &StatusNotifierItem::activated, this, &NotifyIcon::doubleClicked);
    // Hosts that draw no menu themselves (swaybar) ask for ours at a point; the click still closes
    // the clock, as a right-click on the icon does.
    connect(m_item, &StatusNotifierItem::contextMenuRequested, this, [this](QPoint at) {
        emit contextRequested();
        openMenuAt(at);
    });
    // Hosts that draw the exported menu only announce it: the moment every such tray shares.
    connect(m_item, &StatusNotifierItem::hostMenuAboutToShow, this, [this] {
        emit contextRequested();
        hold(true);
    });
    // Most trays only ask the menu to be made ready as they draw it; the desktop shell's asks it of
    // every item it takes, and tells its menu's opening by the event above.
    connect(m_item, &StatusNotifierItem::hostMenuPrepared, this, [this](const QString &host) {
        if (m_session.model().isShell(host))
            return;
        emit contextRequested();
        hold(true);
    });
    connect(m_item, &StatusNotifierItem::hostMenuClosed, this, [this] { hold(false); });

    connect(m_item, &StatusNotifierItem::registered, &m_session, &SessionDriver::itemRegistered);
    connect(m_item, &StatusNotifierItem::refused, &m_session, &SessionDriver::itemRefused);
    connect(&m_session, &SessionDriver::changed, this, &NotifyIcon::follow);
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

bool NotifyIcon::shownInTray() const
{
    return m_added && m_session.model().iconShown();
}

void NotifyIcon::follow()
{
    const SessionModel &model = m_session.model();
    // Removed, the item is off the bus already (send): only Qt's icon may still be up.
    if (!m_added) {
        m_icon->hide();
        return;
    }
    // Registered whenever a watcher is there, host or not: a host that comes later finds the item
    // at the watcher. Shown by Qt's icon only where no host takes ours, so that a panel that
    // hosts both kinds (or bridges one to the other) shows one icon.
    if (model.shouldRegister()) {
        m_session.itemRegistering(m_item->serviceName());
        m_item->setToolTip(m_tip);
        m_item->registerOn(m_session.connection());
    }
    const bool xembed = model.tray() == SessionModel::Tray::XEmbed;
    if (xembed != m_icon->isVisible()) {
        if (xembed)
            m_icon->setToolTip(m_tip);
        m_icon->setVisible(xembed);
    }
}

bool NotifyIcon::send(Message message, const QString &tip)
{
    switch (message) {
    case Add:
        if (m_added)
            return false;
        m_added = true;
        // Added even while no tray is there: the icon goes to whichever tray appears later, as
        // when the panel starts after the clock at login.
        follow();
        return true;
    case Modify: {
        if (!m_added)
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
        if (!m_added)
            return false;
        m_added = false;
        m_item->withdraw();
        m_icon->hide();
        // Added again, the item is registered anew.
        m_session.itemWithdrawn();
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
    if (m_heldTip != m_tip && m_added)
        setTip(m_heldTip);
}

void NotifyIcon::setTip(const QString &tip)
{
    m_tip = tip;
    // Kept current on both: the one not in use now may be the one in use after the next change.
    m_item->setToolTip(m_tip);
    if (m_icon->isVisible())
        m_icon->setToolTip(m_tip);
}

void NotifyIcon::onActivated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::DoubleClick:
        emit doubleClicked();
        break;
    case QSystemTrayIcon::Context:
        emit contextRequested();
        break;
    default:
        break;
    }
}
