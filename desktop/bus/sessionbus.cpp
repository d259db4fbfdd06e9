// SPDX-License-Identifier: MIT
// The session bus joined on a worker thread once it answers, and again after it ends.
#include "sessionbus.h"

#include "util/logcategories.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <dbus/dbus.h>

#include <thread>

namespace SessionBus {

namespace {

// An address that fails at once: unset, libdbus would look elsewhere for a bus.
const char NoBusAddress[] = "unix:path=/nonexistent/tickora-no-session-bus";

QString &realAddress()
{
    static QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return address;
}

} // namespace

QString address()
{
    return realAddress();
}

void hide()
{
    realAddress();
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoBusAddress);
}

bool answers(const QString &address, int limitMs)
{
    return ask(address, nullptr, QDeadlineTimer(limitMs)).outcome == Answer::Answered;
}

namespace {

DBusPendingCall *send(DBusConnection *bus, DBusMessage *message, QDeadlineTimer deadline)
{
    DBusPendingCall *pending = nullptr;
    if (message) {
        dbus_connection_send_with_reply(bus, message, &pending, int(qMax<qint64>(1, deadline.remainingTime())));
        dbus_message_unref(message);
    }
    return pending;
}

// The pending call's outcome, and the call given up where it is still open.
Answer outcome(DBusPendingCall *pending)
{
    Answer answer;
    if (!pending)
        return answer;
    if (!dbus_pending_call_get_completed(pending)) {
        answer.outcome = Answer::Silent;
        dbus_pending_call_cancel(pending);
    } else if (DBusMessage *reply = dbus_pending_call_steal_reply(pending)) {
        if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
            answer.outcome = Answer::Answered;
            const char *text = nullptr;
            if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
                answer.text = QString::fromUtf8(text);
        }
        dbus_message_unref(reply);
    }
    dbus_pending_call_unref(pending);
    return answer;
}

} // namespace

Answer ask(const QString &address, const Call *call, QDeadlineTimer deadline)
{
    DBusError error;
    dbus_error_init(&error);
    // Not shared: libdbus's own registration (Hello) would wait 25 s for a stalled bus.
    DBusConnection *bus = dbus_connection_open_private(address.toUtf8().constData(), &error);
    dbus_error_free(&error);
    if (!bus)
        return {};
    dbus_connection_set_exit_on_disconnect(bus, false);
    // A bus takes no call before the greeting; both are sent at once and answered in turn.
    DBusPendingCall *hello = send(
        bus, dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"), deadline);
    DBusPendingCall *asked = nullptr;
    if (call) {
        DBusMessage *message = dbus_message_new_method_call(call->service, call->path, call->interface, call->method);
        if (message)
            dbus_message_set_auto_start(message, call->startsService);
        asked = send(bus, message, deadline);
    }
    DBusPendingCall *last = call ? asked : hello;
    // libdbus's own blocking call waits on a bus that never finishes the authentication without
    // end: the connection is driven here, each round bounded by what is left of the time.
    bool ended = false;
    while (last && !dbus_pending_call_get_completed(last) && !deadline.hasExpired()) {
        if (!dbus_connection_read_write_dispatch(bus, int(qMax<qint64>(1, deadline.remainingTime())))) {
            ended = true;
            break;
        }
    }
    Answer answer = outcome(hello);
    const Answer called = outcome(asked);
    if (call && answer.outcome == Answer::Answered)
        answer = called;
    if (ended && answer.outcome == Answer::Silent)
        answer.outcome = Answer::Refused;
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return answer;
}

} // namespace SessionBus

SessionBusLink::SessionBusLink(const QString &address, QObject *parent)
    : QObject(parent), m_address(address), m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &SessionBusLink::attempt);
}

SessionBusLink::~SessionBusLink()
{
    if (!m_name.isEmpty())
        QDBusConnection::disconnectFromBus(m_name);
}

void SessionBusLink::start()
{
    if (m_address.isEmpty()) {
        qCInfo(lcSessionBus) << "no session bus: the login names none";
        return;
    }
    attempt();
}

QDBusConnection SessionBusLink::connection() const
{
    return m_name.isEmpty() ? QDBusConnection(QStringLiteral("tickora-no-bus")) : QDBusConnection(m_name);
}

void SessionBusLink::attempt()
{
    if (m_attempting || !m_name.isEmpty())
        return;
    m_attempting = true;
    const QString name = QStringLiteral("tickora-session-%1").arg(++m_generation);
    QPointer<SessionBusLink> self(this);
    const QString address = m_address;
    // Qt's own connect waits on its bus thread for the bus's first answer without a limit we can
    // set: it is asked only once the bus has answered us, and never on the GUI thread.
    std::thread([self, address, name] {
        QString joined;
        if (SessionBus::answers(address)) {
            QDBusConnection bus = QDBusConnection::connectToBus(address, name);
            if (bus.isConnected())
                joined = name;
            else
                QDBusConnection::disconnectFromBus(name);
        }
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [self, joined, name] {
                    if (self)
                        self->onAttempted(joined);
                    else if (!joined.isEmpty())
                        QDBusConnection::disconnectFromBus(name);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void SessionBusLink::onAttempted(const QString &name)
{
    m_attempting = false;
    if (name.isEmpty()) {
        if (!m_failureLogged)
            qCWarning(lcSessionBus) << "the session bus did not answer within" << SessionBus::AnswerLimitMs
                                    << "ms; it is asked again in the background";
        m_failureLogged = true;
        m_retry->start(m_retryMs);
        m_retryMs = qMin(m_retryMs * 2, LastRetryMs);
        return;
    }
    m_name = name;
    m_retryMs = FirstRetryMs;
    m_failureLogged = false;
    QDBusConnection bus(m_name);
    // libdbus tells of a connection that ended with this signal of its own, on the connection.
    bus.connect(QString(), QStringLiteral(DBUS_PATH_LOCAL), QStringLiteral(DBUS_INTERFACE_LOCAL),
                QStringLiteral("Disconnected"), this, SLOT(onDisconnected()));
    qCInfo(lcSessionBus) << "joined the session bus as" << bus.baseService();
    emit connected(bus);
}

void SessionBusLink::onDisconnected()
{
    if (m_name.isEmpty())
        return;
    qCInfo(lcSessionBus) << "the session bus ended; joining it again once it answers";
    QDBusConnection::disconnectFromBus(m_name);
    m_name.clear();
    emit lost();
    m_retry->start(m_retryMs);
}
