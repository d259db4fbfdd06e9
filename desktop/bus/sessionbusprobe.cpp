// SPDX-License-Identifier: MIT
// The session bus asked in a child process that is ended when it has not answered in time.
#include "sessionbusprobe.h"

#include "statusnotifier.h"
#include "desktop/x11/listedwindows.h"
#include "util/logcategories.h"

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

namespace SessionBusProbe {

namespace {

// An address that fails at once: unset, libdbus would look elsewhere for a bus.
const char NoBusAddress[] = "unix:path=/nonexistent/tickora-no-session-bus";

enum Flag : quint32 {
    Connected = 1,
    WatcherOwned = 2,
    HostOwned = 4,
    WatcherSilent = 8,
    WatcherSaysHost = 16,
};

// What the child writes back in one piece.
struct Answer
{
    quint32 flags = 0;
    quint32 watcherPid = 0;
};

enum class Reply { Yes, No, Silent };

// Qt asks the watcher this very property before it docks an icon there: it must answer in time.
Reply watcherSaysHost(DBusConnection *bus, int timeoutMs)
{
    DBusMessage *call = dbus_message_new_method_call(StatusNotifier::WatcherService, StatusNotifier::WatcherPath,
                                                     "org.freedesktop.DBus.Properties", "Get");
    if (!call)
        return Reply::No;
    const char *interface = StatusNotifier::WatcherInterface;
    const char *property = StatusNotifier::HostRegisteredProperty;
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, timeoutMs, &error);
    dbus_message_unref(call);
    // Any answer, an error among them, is an answer; only its absence holds the start.
    Reply answer = dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ? Reply::Silent : Reply::No;
    dbus_error_free(&error);
    if (!reply)
        return answer;
    DBusMessageIter top;
    DBusMessageIter variant;
    if (dbus_message_iter_init(reply, &top) && dbus_message_iter_get_arg_type(&top) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&top, &variant);
        dbus_bool_t value = false;
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_message_iter_get_basic(&variant, &value);
            answer = value ? Reply::Yes : Reply::No;
        }
    }
    dbus_message_unref(reply);
    return answer;
}

// Asks the bus itself; null where it answers with an error or not in time.
DBusMessage *askBus(DBusConnection *bus, const char *method, const char *name, int timeoutMs)
{
    DBusMessage *call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, method);
    if (!call)
        return nullptr;
    if (name)
        dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, timeoutMs, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    return reply;
}

quint32 ownerPid(DBusConnection *bus, const char *name, int timeoutMs)
{
    DBusMessage *reply = askBus(bus, "GetConnectionUnixProcessID", name, timeoutMs);
    if (!reply)
        return 0;
    dbus_uint32_t pid = 0;
    if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
        pid = 0;
    dbus_message_unref(reply);
    return pid;
}

bool hostOwned(DBusConnection *bus, int timeoutMs)
{
    DBusMessage *reply = askBus(bus, "ListNames", nullptr, timeoutMs);
    if (!reply)
        return false;
    bool found = false;
    char **names = nullptr;
    int count = 0;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &count, DBUS_TYPE_INVALID)) {
        for (int i = 0; i < count && !found; ++i) {
            for (const char *prefix : StatusNotifier::HostPrefixes)
                found = found || std::strncmp(names[i], prefix, std::strlen(prefix)) == 0;
        }
        dbus_free_string_array(names);
    }
    dbus_message_unref(reply);
    return found;
}

// Runs in the child: connects as Qt would and asks.
Answer ask(int callTimeoutMs)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    Answer answer;
    if (!bus)
        return answer;
    // A bus that drops us half way leaves the answers so far, not a child that vanished.
    dbus_connection_set_exit_on_disconnect(bus, false);
    answer.flags = Connected;
    dbus_error_init(&error);
    if (dbus_bus_name_has_owner(bus, StatusNotifier::WatcherService, &error)) {
        answer.flags |= WatcherOwned;
        switch (watcherSaysHost(bus, callTimeoutMs)) {
        case Reply::Silent:
            answer.flags |= WatcherSilent;
            break;
        case Reply::Yes:
            answer.flags |= WatcherSaysHost;
            answer.watcherPid = ownerPid(bus, StatusNotifier::WatcherService, callTimeoutMs);
            break;
        case Reply::No:
            break;
        }
    }
    dbus_error_free(&error);
    if (hostOwned(bus, callTimeoutMs))
        answer.flags |= HostOwned;
    return answer;
}

Result decode(const Answer &answer)
{
    Result result;
    if (!(answer.flags & Connected))
        return result;
    result.watcher = answer.flags & WatcherOwned;
    result.host = answer.flags & HostOwned;
    if (answer.flags & WatcherSaysHost)
        result.watcherPid = answer.watcherPid;
    result.bus = answer.flags & WatcherSilent ? Bus::Silent : Bus::Answers;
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
        const Answer answer = ask(qMax(1, limitMs / 4));
        const ssize_t written = write(ends[1], &answer, sizeof answer);
        _exit(written == sizeof answer ? 0 : 1);
    }
    close(ends[1]);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    Answer answer;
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
            answered = read(ends[0], &answer, sizeof answer) == sizeof answer;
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
    if (result.bus == Bus::Answers && result.watcher) {
        if (result.host)
            return true;
        // Some panels are their own watcher and own no host name (Xfce's, whose notification
        // area runs in a helper the panel starts): the watcher's word holds while its process,
        // or the one that started it, shows a window. A watcher in a process that shows none (a
        // session daemon) may outlive the panel that hosted the icons.
        const bool present = result.watcherPid != 0 && ListedWindows::shownBy(result.watcherPid);
        if (!present)
            qCInfo(lcSessionBus) << "a tray watcher, but no tray host, is on the session bus";
        return present;
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace SessionBusProbe
