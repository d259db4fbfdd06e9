// SPDX-License-Identifier: MIT
// The running copy on the desktop's session bus: the freedesktop application interface, and the
// question whether its icon is shown.
#include "runningcopy.h"

#include "messagebus.h"
#include "sessionbus.h"
#include "util/errorbox.h"
#include "util/logcategories.h"
#include "util/programids.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

#include <utility>

namespace RunningCopy {

const QString ServiceName = ApplicationId;
const QString ObjectPath = QLatin1Char('/') + QString(ApplicationId).replace(QLatin1Char('.'), QLatin1Char('/'));
const QString TrayInterface = QStringLiteral("org.varnholt.Tickora.Tray");

namespace {

const QString Interface = QStringLiteral("org.freedesktop.Application");

// A copy that is stuck, or a stranger holding the name, must not keep a second start waiting.
constexpr int AnswerTimeoutMs = 3000;
// The question comes first and is answered from what the copy knows: a short wait is enough.
constexpr int QuestionTimeoutMs = 2000;

} // namespace

Service::Service(std::function<void()> activate, std::function<bool()> iconShown, QObject *parent)
    : QObject(parent)
{
    auto *object = new ApplicationInterface(std::move(activate), this);
    new TrayAdaptor(std::move(iconShown), object);
    object->setObjectName(QStringLiteral("RunningCopyObject"));
}

void Service::serveOn(const QDBusConnection &bus)
{
    QDBusConnection connection = bus;
    auto *object = findChild<ApplicationInterface *>(QStringLiteral("RunningCopyObject"));
    if (!connection.registerObject(ObjectPath, object,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors)) {
        qCInfo(lcStart, "not on the session bus: %s cannot be offered there", qPrintable(ObjectPath));
        return;
    }
    // Only one copy runs (the lock says so), yet a name left to a stale holder is not taken over.
    // Neither queued behind a holder nor taking the name from one.
    QDBusMessage request = MessageBus::call(QStringLiteral("RequestName"));
    request << ServiceName << MessageBus::DoNotQueue;
    auto *watch = new QDBusPendingCallWatcher(connection.asyncCall(request), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isValid() && reply.value() == MessageBus::PrimaryOwner)
            qCInfo(lcStart, "on the session bus as %s", qPrintable(ServiceName));
        else
            qCInfo(lcStart, "not on the session bus: %s is taken there; a second start cannot bring this copy forward",
                   qPrintable(ServiceName));
    });
}

Answer askAndActivate(const QString &address)
{
    if (address.isEmpty() || !SessionBus::answers(address))
        return Answer::NoBus;
    const QString name = QStringLiteral("tickora-second-start");
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return Answer::NoBus;
    }
    const QDBusMessage question = bus.call(
        QDBusMessage::createMethodCall(ServiceName, ObjectPath, TrayInterface, QStringLiteral("IconShown")),
        QDBus::Block, QuestionTimeoutMs);
    if (question.type() == QDBusMessage::ReplyMessage && !question.arguments().isEmpty()
        && question.arguments().constFirst().toBool()) {
        qCInfo(lcStart, "the running copy's icon is in a tray: it is left as it is");
        QDBusConnection::disconnectFromBus(name);
        return Answer::IconShown;
    }
    if (question.type() == QDBusMessage::ErrorMessage)
        qCInfo(lcStart, "the running copy answers no icon shown (%s): its clock is brought forward",
               qPrintable(question.errorName()));
    else
        qCInfo(lcStart, "the running copy's icon is in no tray: its clock is brought forward");
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, Interface, QStringLiteral("Activate"));
    call << QVariantMap();
    const QDBusMessage answer = bus.call(call, QDBus::Block, AnswerTimeoutMs);
    QDBusConnection::disconnectFromBus(name);
    return answer.type() == QDBusMessage::ReplyMessage ? Answer::Activated : Answer::Unreached;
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
        m_waiting.append({connection(), message()});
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
            const auto waiting = std::exchange(m_waiting, {});
            for (const auto &[bus, call] : waiting)
                bus.send(call.createReply());
        },
        Qt::QueuedConnection);
}

TrayAdaptor::TrayAdaptor(std::function<bool()> iconShown, QObject *parent)
    : QDBusAbstractAdaptor(parent), m_iconShown(std::move(iconShown))
{
}

bool TrayAdaptor::IconShown() const
{
    return m_iconShown && m_iconShown();
}
