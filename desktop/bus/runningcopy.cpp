// SPDX-License-Identifier: MIT
// The running copy on the desktop's session bus: the freedesktop application interface.
#include "runningcopy.h"

#include "util/errorbox.h"
#include "util/programids.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <utility>

namespace RunningCopy {

const QString ServiceName = ApplicationId;
const QString ObjectPath = QLatin1Char('/') + QString(ApplicationId).replace(QLatin1Char('.'), QLatin1Char('/'));

namespace {

const QString Interface = QStringLiteral("org.freedesktop.Application");

// A copy that is stuck, or a stranger holding the name, must not keep a second start waiting.
constexpr int AnswerTimeoutMs = 3000;

} // namespace

bool serve(QObject *owner, std::function<void()> activate)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto *object = new ApplicationInterface(std::move(activate), owner);
    if (!bus.registerObject(ObjectPath, object, QDBusConnection::ExportAllSlots))
        return false;
    // Only one copy runs (the lock says so), yet a name left to a stale holder is not taken over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        ServiceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

bool activate()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, Interface, QStringLiteral("Activate"));
    call << QVariantMap();
    const QDBusMessage answer = bus.call(call, QDBus::Block, AnswerTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage;
}

} // namespace RunningCopy

ApplicationInterface::ApplicationInterface(std::function<void()> activate, QObject *parent)
    : QObject(parent), m_activate(std::move(activate))
{
}

void ApplicationInterface::Activate(const QVariantMap &)
{
    request();
}

void ApplicationInterface::Open(const QStringList &, const QVariantMap &)
{
    // The clock opens no files: asked to, it comes forward as a launcher expects.
    request();
}

void ApplicationInterface::ActivateAction(const QString &, const QVariantList &, const QVariantMap &)
{
    // It offers no actions either.
    request();
}

void ApplicationInterface::request()
{
    if (calledFromDBus()) {
        setDelayedReply(true);
        m_waiting.append(message());
    }
    if (m_pending)
        return;
    m_pending = true;
    // Queued behind the requests already waiting, which then only find this one pending.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            // Not called from the bus's dispatch any more, but still no exception leaves here.
            ReportingErrors(m_activate);
            const QList<QDBusMessage> waiting = std::exchange(m_waiting, {});
            for (const QDBusMessage &call : waiting)
                QDBusConnection::sessionBus().send(call.createReply());
        },
        Qt::QueuedConnection);
}
