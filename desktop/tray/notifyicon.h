// SPDX-License-Identifier: MIT
// The tray icon: added, modified and removed like the shell's notification-area icon, in whichever
// tray the session offers now.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QMenu;
class SessionDriver;
class StatusNotifierItem;
class QTimer;
class QSystemTrayIcon;

class NotifyIcon : public QObject
{
    Q_OBJECT
public:
    enum Message { Add = 0, Modify = 1, Delete = 2 };

    // Tips are cut to this many characters, as the shell's 64-byte field allows.
    static constexpr int MaxTipLength = 63;

    // Follows the session from the start: the icon goes wherever the session's tray is, once added.
    NotifyIcon(const QIcon &icon, QMenu *menu, SessionDriver &session, QObject *parent = nullptr);
    ~NotifyIcon() override;

    // Answers whether the tray accepted the message. Only a modify carries the tip.
    bool send(Message message, const QString &tip = QString());

    // While held, the tip stays as it is; modifies are kept and the newest shown on release.
    // Some trays never say that their menu has closed: a hold ends by itself after this long.
    static constexpr int HoldAtMostMs = 6000;
    void hold(bool held);

    // Opens the icon's menu at a point a tray host gives, kept on the screens.
    void openMenuAt(QPoint at);

    // Whether the icon is seen in a tray now: added, and the session's tray holds it.
    bool shownInTray() const;

signals:
    void doubleClicked();
    void contextRequested();

private:
    void onActivated(int reason);
    void setTip(const QString &tip);
    // Puts the icon where the session's model says, and registers the item when it is due.
    void follow();

    SessionDriver &m_session;
    // Qt's own icon, kept to the XEmbed tray: the item over the bus is ours.
    QSystemTrayIcon *m_icon = nullptr;
    StatusNotifierItem *m_item = nullptr;
    bool m_added = false;
    QString m_tip;
    QString m_heldTip;
    bool m_held = false;
    QTimer *m_holdLimit = nullptr;
    std::unique_ptr<QMenu> m_hostMenu;
};
