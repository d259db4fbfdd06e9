// SPDX-License-Identifier: MIT
// The running copy on the desktop's session bus: a second start reaches it there.
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace RunningCopy {

// The well-known name, the desktop entry's id, and the object path the name implies.
extern const QString ServiceName;
extern const QString ObjectPath;

// Offers the standard application interface under the well-known name, so a second start and
// launchers can bring the program forward; activate runs for each such request. False without
// a session bus or when the name is taken.
bool serve(QObject *owner, std::function<void()> activate);

// Asks the copy that holds the name to come forward, waiting a few seconds at most for it to
// answer. False without a session bus or without an answer.
bool activate();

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
    QList<QDBusMessage> m_waiting;
};
