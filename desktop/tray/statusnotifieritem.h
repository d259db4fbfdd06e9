// SPDX-License-Identifier: MIT
// The tray icon as a StatusNotifierItem of the program's own, with its menu offered over dbusmenu.
#pragma once

#include "statusnotifiertypes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class DBusMenuExporter;
class QMenu;

// An item is put on one connection at a time and registered with the watcher there. Nothing it
// does waits for the bus: each call goes out with a time limit and is answered later, on the GUI
// thread, where every call a host makes is answered too. It is used from that thread only; a
// connection made elsewhere is handed to it there.
//
// It owns the name org.kde.StatusNotifierItem-<pid>-<n> on the connection it is on and registers
// by that name: a host finds it at /StatusNotifierItem under that name, and letting go of the
// name tells the watcher and the hosts that the icon is gone, even while the connection lives on.
class StatusNotifierItem : public QObject
{
    Q_OBJECT
public:
    // A watcher that has not taken the item by then counts as one that refused it.
    static constexpr int RegistrationTimeLimitMs = 5000;

    StatusNotifierItem(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);
    // Withdraws from the bus it is on.
    ~StatusNotifierItem() override;

    // Puts the item and its menu on the connection, takes its name there and asks the watcher to
    // register it; registered() or refused() follows, never within this call. Called again on the
    // same connection (the watcher changed owner), it registers again; on another connection (a
    // new bus), it withdraws from the old one first. An answer to an earlier call counts for nothing.
    void registerOn(const QDBusConnection &bus);
    // Takes the item off the connection it is on and lets go of its name.
    void withdraw();

    // The tip, which hosts show as their tooltip's title and, where a panel shows text beside the
    // icon, as its label; hosts hear of it only when it changes.
    void setToolTip(const QString &tip);
    QString toolTip() const { return m_toolTip; }

    // The name the item owns and registers by while on a connection.
    QString serviceName() const { return m_serviceName; }

    // For tests and for a caller that cannot wait as long: the limit of each registration.
    void setRegistrationTimeLimit(int ms) { m_timeLimitMs = ms; }

signals:
    // The watcher's answer was a success. Whether the item is registered now is the session's
    // record (SessionModel), which hears this and what happened since.
    void registered();
    // The watcher answered with an error, or not in time, or the item could not be put on the bus.
    void refused(const QString &why);
    // Activate(x, y): such trays send it for a plain click, which stands for the double-click.
    void activated();
    // ContextMenu(x, y): the host wants the program's own menu at that point.
    void contextMenuRequested(QPoint at);
    // The host is about to draw the exported menu (its "opened" event).
    void hostMenuAboutToShow();
    // A host, by its connection's unique name, asked the exported menu to be made ready: most
    // trays as they draw it, GNOME Shell's also as it takes the item.
    void hostMenuPrepared(const QString &host);
    // The host's drawing of the exported menu has closed.
    void hostMenuClosed();

private:
    friend class StatusNotifierItemAdaptor;

    void requestName(quint64 attempt);
    void askWatcher(quint64 attempt);
    void callWithLimit(const QDBusMessage &call, quint64 attempt, std::function<void(const QDBusMessage &)> answered);
    void refuse(quint64 attempt, const QString &why);
    void refuseLater(quint64 attempt, const QString &why);
    void emitLater(std::function<void()> emitter);

    QString m_serviceName;
    SniPixmapList m_pixmaps;
    QString m_toolTip;
    DBusMenuExporter *m_menu = nullptr;
    class StatusNotifierItemAdaptor *m_adaptor = nullptr;
    std::optional<QDBusConnection> m_bus;
    // Every registerOn() and withdraw() starts a new attempt; answers carry the attempt they belong to.
    quint64 m_attempt = 0;
    QDeadlineTimer m_deadline;
    int m_timeLimitMs = RegistrationTimeLimitMs;
};
