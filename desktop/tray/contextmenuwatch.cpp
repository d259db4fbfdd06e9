// SPDX-License-Identifier: MIT
// Listens on the session bus for ContextMenu calls to this process's tray items.
#include "contextmenuwatch.h"

#include "desktop/bus/statusnotifier.h"
#include "util/logcategories.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QPointer>

#include <dbus/dbus.h>

#include <thread>

namespace {

// Makes the connection a listener that only receives copies of the calls the rule matches. The
// bus refuses it where the user may not listen (a sandbox): then no point is known.
bool becomeMonitor(DBusConnection *bus)
{
    DBusMessage *call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                     "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    if (!call)
        return false;
    const QByteArray match = QByteArrayLiteral("type='method_call',interface='") + StatusNotifier::ItemInterface
                             + QByteArrayLiteral("',member='ContextMenu'");
    const char *rule = match.constData();
    const char **rules = &rule;
    const dbus_uint32_t flags = 0;
    dbus_message_append_args(call, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &rules, 1, DBUS_TYPE_UINT32, &flags,
                             DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, 3000, &error);
    dbus_message_unref(call);
    if (!reply)
        qCInfo(lcTray) << "no tray menu at the host's point: the bus refuses to let us listen:" << error.message;
    dbus_error_free(&error);
    if (reply)
        dbus_message_unref(reply);
    return reply;
}

void listen(QPointer<ContextMenuWatch> watch)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!bus)
        return;
    // libdbus would end the whole program when the bus goes away.
    dbus_connection_set_exit_on_disconnect(bus, false);
    if (!becomeMonitor(bus)) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        return;
    }
    while (dbus_connection_read_write(bus, -1)) {
        while (DBusMessage *message = dbus_connection_pop_message(bus)) {
            dbus_int32_t x = 0;
            dbus_int32_t y = 0;
            const char *destination = dbus_message_get_destination(message);
            if (dbus_message_is_method_call(message, StatusNotifier::ItemInterface, "ContextMenu") && destination
                && dbus_message_get_args(message, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                         DBUS_TYPE_INVALID)) {
                const QString to = QString::fromUtf8(destination);
                const QPoint at(x, y);
                if (QCoreApplication *app = QCoreApplication::instance()) {
                    QMetaObject::invokeMethod(
                        app, [watch, to, at] {
                            if (watch)
                                watch->received(to, at);
                        },
                        Qt::QueuedConnection);
                }
            }
            dbus_message_unref(message);
        }
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

} // namespace

ContextMenuWatch::ContextMenuWatch(QObject *parent) : QObject(parent)
{
}

void ContextMenuWatch::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    // It waits on the bus for the rest of the run, and ends with the process.
    std::thread(listen, QPointer<ContextMenuWatch>(this)).detach();
}

void ContextMenuWatch::received(const QString &destination, QPoint at)
{
    // The listener sees such calls to every program's items: only ours are answered.
    const QDBusReply<uint> owner = QDBusConnection::sessionBus().interface()->servicePid(destination);
    if (owner.isValid() && qint64(owner.value()) == QCoreApplication::applicationPid())
        emit requested(at);
}
