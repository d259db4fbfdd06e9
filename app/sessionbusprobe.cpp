// SPDX-License-Identifier: MIT
// The session bus asked in a child process that is ended when it has not answered in time.
#include "sessionbusprobe.h"

#include <QLoggingCategory>
#include <QSystemTrayIcon>
#include <QtGlobal>

#include <dbus/dbus.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSessionBus, "tickora.sessionbus")

namespace SessionBusProbe {

namespace {

const char WatcherName[] = "org.kde.StatusNotifierWatcher";
const char *const HostPrefixes[] = {"org.kde.StatusNotifierHost-", "org.freedesktop.StatusNotifierHost-"};

// An address that fails at once: unset, libdbus would look elsewhere for a bus.
const char NoBusAddress[] = "unix:path=/nonexistent/tickora-no-session-bus";

enum Answer : unsigned char {
    Connected = 1,
    WatcherOwned = 2,
    HostOwned = 4,
    WatcherSilent = 8,
};

// Qt asks the watcher this very property before it docks an icon there: it must answer in time.
bool watcherAnswers(DBusConnection *bus, int timeoutMs)
{
    DBusMessage *call = dbus_message_new_method_call(WatcherName, "/StatusNotifierWatcher",
                                                     "org.freedesktop.DBus.Properties", "Get");
    if (!call)
        return false;
    const char *interface = WatcherName;
    const char *property = "IsStatusNotifierHostRegistered";
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, timeoutMs, &error);
    dbus_message_unref(call);
    // Any answer, an error among them, is an answer; only its absence holds the start.
    const bool answered = reply || !dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY);
    if (reply)
        dbus_message_unref(reply);
    dbus_error_free(&error);
    return answered;
}

bool hostOwned(DBusConnection *bus, int timeoutMs)
{
    DBusMessage *call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                                     "ListNames");
    if (!call)
        return false;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, timeoutMs, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (!reply)
        return false;
    bool found = false;
    char **names = nullptr;
    int count = 0;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &count, DBUS_TYPE_INVALID)) {
        for (int i = 0; i < count && !found; ++i) {
            for (const char *prefix : HostPrefixes)
                found = found || std::strncmp(names[i], prefix, std::strlen(prefix)) == 0;
        }
        dbus_free_string_array(names);
    }
    dbus_message_unref(reply);
    return found;
}

// Runs in the child: connects as Qt would, asks, and writes one byte of answers.
unsigned char ask(int callTimeoutMs)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!bus)
        return 0;
    unsigned char answer = Connected;
    dbus_error_init(&error);
    if (dbus_bus_name_has_owner(bus, WatcherName, &error)) {
        answer |= WatcherOwned;
        if (!watcherAnswers(bus, callTimeoutMs))
            answer |= WatcherSilent;
    }
    dbus_error_free(&error);
    if (hostOwned(bus, callTimeoutMs))
        answer |= HostOwned;
    return answer;
}

Result decode(unsigned char answer)
{
    Result result;
    if (!(answer & Connected))
        return result;
    result.watcher = answer & WatcherOwned;
    result.host = answer & HostOwned;
    result.bus = answer & WatcherSilent ? Bus::Silent : Bus::Answers;
    return result;
}

} // namespace

Result probe(int limitMs)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        qCWarning(lcSessionBus) << "cannot ask the session bus:" << std::strerror(errno);
        return {Bus::Silent};
    }
    const pid_t child = fork();
    if (child < 0) {
        qCWarning(lcSessionBus) << "cannot ask the session bus:" << std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return {Bus::Silent};
    }
    if (child == 0) {
        close(ends[0]);
        // Each call gets a share of the limit, so a silent watcher is told from a silent bus.
        const unsigned char answer = ask(qMax(1, limitMs / 3));
        const ssize_t written = write(ends[1], &answer, 1);
        _exit(written == 1 ? 0 : 1);
    }
    close(ends[1]);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    unsigned char answer = 0;
    bool answered = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0)
            answered = read(ends[0], &answer, 1) == 1;
        break;
    }
    close(ends[0]);
    if (!answered)
        kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (!answered) {
        qCWarning(lcSessionBus) << "the session bus did not answer within" << limitMs << "ms";
        return {Bus::Silent};
    }
    const Result result = decode(answer);
    if (result.bus == Bus::Silent)
        qCWarning(lcSessionBus) << "the tray's watcher on the session bus did not answer in time";
    return result;
}

void hide()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoBusAddress);
}

Result probeAndHideSilent()
{
    const Result result = probe();
    if (result.bus == Bus::Silent) {
        // Qt's own calls would wait for it without a limit, or for 25 s each: the program runs
        // as it does without a bus (no tray over the bus, no second start reaching it).
        qCWarning(lcSessionBus) << "running without the session bus";
        hide();
    }
    return result;
}

bool trayPresent(const Result &result)
{
    if (result.bus == Bus::Answers && result.watcher)
        return result.host;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace SessionBusProbe
