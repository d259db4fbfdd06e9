// SPDX-License-Identifier: MIT
// The running copy on the desktop's session bus: a second start reaches it there.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace RunningCopy {

// The well-known name, the desktop entry's id, and the object path the name implies.
extern const QString ServiceName;
extern const QString ObjectPath;

// The program's own interface at the same object: whether the running copy's icon is seen in a
// tray now, which a second start asks before it leaves a closed clock alone.
extern const QString TrayInterface;

// Offers the standard application interface under the well-known name on each bus the session
// driver joins, so a second start and launchers can bring the program forward; activate runs for
// each such request, iconShown answers the second start's question. The name is asked for without
// waiting; a name that is taken is logged and left to its holder.
class Service : public QObject
{
    Q_OBJECT
public:
    Service(std::function<void()> activate, std::function<bool()> iconShown, QObject *parent = nullptr);
    // A bus joined (the first or a new one): the object and the name on it.
    void serveOn(const QDBusConnection &bus);
};

// What a second start makes of the running copy.
enum class Answer {
    NoBus,      // no session bus to ask over: the box only says that a copy runs
    IconShown,  // the running copy says its icon is in a tray: the icon is the way back
    Activated,  // it said no, or gave no answer, and was asked to bring its clock forward
    Unreached,  // it said no, or gave no answer, and did not come forward either
};

// Asks the copy that holds the name whether its icon is shown, and brings its clock forward
// unless it says yes. An error is an answer that says no. Waits a few seconds at most, once.
Answer askAndActivate(const QString &address);

} // namespace RunningCopy

// The application interface's methods; every one of them brings the clock forward. Requests that
// come faster than they are served are merged: one showing serves all that came before it, and
// a flood of them never keeps the clock from the user's own input. A caller's answer comes once the
// clock is shown, so a second start's box opens after the clock has come forward, not under it.
class ApplicationInterface : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    ApplicationInterface(std::function<void()> activate, QObject *parent);

public slots:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

private:
    void request();

    std::function<void()> m_activate;
    bool m_pending = false;
    QList<QPair<QDBusConnection, QDBusMessage>> m_waiting;
};

// The program's own question at the running copy's object.
class TrayAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.varnholt.Tickora.Tray")
public:
    TrayAdaptor(std::function<bool()> iconShown, QObject *parent);

public slots:
    bool IconShown() const;

private:
    std::function<bool()> m_iconShown;
};
