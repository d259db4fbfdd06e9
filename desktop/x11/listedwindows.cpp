// SPDX-License-Identifier: MIT
// Looks through the windows the window manager lists: their titles, owners and workspaces.
#include "listedwindows.h"

#include "util/programids.h"
#include "x11display.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace ListedWindows {

namespace {

// Finds windows by walking _NET_CLIENT_LIST on the root of each X screen and reading properties of
// the windows named there. runningClock() repeats findClock() until another process's visible
// clock turns up or its time is over, while shownBy() looks once for a window of a process or of
// its parent. The reads are round trips to the X server that block the calling thread, and a
// failed read comes back as an empty value, which the searches treat as a property that is not
// there.
QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length counts 32-bit units, so one read brings at most 16384 bytes, which is 4096 window
    // ids.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, name, type, 0, 4096), nullptr);
    // A window may be destroyed between being listed and being asked, and then there is no reply.
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    // The reply is ours to free, and only after the byte array has copied the value out of it.
    std::free(reply);
    return value;
}

QByteArray clientList(xcb_connection_t *connection, xcb_window_t root)
{
    return property(connection, root, X11Display::atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
}

// The process's parent, 0 where it cannot be read.
quint32 parentPid(quint32 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses of its own.
    const QByteArray text = stat.read(1024);
    // Cutting after the last parenthesis keeps the name out of the split: "42 (a) b) S 7 1" leaves
    // "S 7 1", whose second field, 7, is the parent.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toUInt() : 0;
}

bool listsWindowOf(xcb_connection_t *connection, quint32 pid)
{
    // 0 is what parentPid() gives when it fails, and 1 is the init process, which adopts orphans
    // and says nothing about who started them.
    if (pid <= 1)
        return false;
    const xcb_atom_t wmPid = X11Display::atom(connection, "_NET_WM_PID");
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        const QByteArray list = clientList(connection, screen.data->root);
        const auto *windows = reinterpret_cast<const xcb_window_t *>(list.constData());
        // The value is raw bytes: 12 of them hold three ids, and an empty value skips the loop.
        for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            if (X11Display::cardinal(connection, windows[i], wmPid) == pid)
                return true;
        }
    }
    return false;
}

// The display's names the clock's lookup asks for, looked up once for all the looks it takes.
struct ClockAtoms
{
    explicit ClockAtoms(xcb_connection_t *connection)
        : name(X11Display::atom(connection, "_NET_WM_NAME")), utf8(X11Display::atom(connection, "UTF8_STRING")),
          pid(X11Display::atom(connection, "_NET_WM_PID")),
          currentDesktop(X11Display::atom(connection, "_NET_CURRENT_DESKTOP")),
          desktop(X11Display::atom(connection, "_NET_WM_DESKTOP")), state(X11Display::atom(connection, "_NET_WM_STATE")),
          hidden(X11Display::atom(connection, "_NET_WM_STATE_HIDDEN"))
    {
    }
    xcb_atom_t name, utf8, pid, currentDesktop, desktop, state, hidden;
};

// Takes one look and returns the first window that passes every test below, or 0.
WId findClock(xcb_connection_t *connection, const ClockAtoms &atoms)
{
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        const QByteArray list = clientList(connection, screen.data->root);
        const std::optional<quint32> here = X11Display::cardinal(connection, screen.data->root, atoms.currentDesktop);
        const auto *windows = reinterpret_cast<const xcb_window_t *>(list.constData());
        for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            // The same title and our program's class: its clock, not a stranger's window.
            if (property(connection, windows[i], atoms.name, atoms.utf8) != ClockWindowTitle.toUtf8())
                continue;
            // WM_CLASS is two strings, each ended by a zero byte. Comparing eight bytes takes in
            // the first one's end, so a name that merely begins with "tickora" does not match.
            if (!property(connection, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).startsWith(QByteArrayView("tickora\0", 8)))
                continue;
            // The caller's own clock does not count.
            if (X11Display::cardinal(connection, windows[i], atoms.pid) == quint32(getpid()))
                continue;
            // A box that belongs to a clock the user cannot see would go where that clock is:
            // to another workspace, or out of sight with a minimised clock.
            const std::optional<quint32> on = X11Display::cardinal(connection, windows[i], atoms.desktop);
            // With workspace 1 current, a window on 2 is passed over and one on 1 or on all
            // workspaces is kept. If the root does not tell the current workspace, this test is
            // left out.
            if (here && on != here && on != X11Display::AllWorkspaces)
                continue;
            const QByteArray states = property(connection, windows[i], atoms.state, XCB_ATOM_ATOM);
            const auto *listed = reinterpret_cast<const xcb_atom_t *>(states.constData());
            // A window without any state gives an empty range, so the search ends at once and the
            // window counts as visible.
            if (std::find(listed, listed + states.size() / qsizetype(sizeof(xcb_atom_t)), atoms.hidden)
                != listed + states.size() / qsizetype(sizeof(xcb_atom_t)))
                continue;
            return windows[i];
        }
    }
    return 0;
}

} // namespace

// Returns 0 when there is no display or no clock appeared in time.
WId runningClock(int waitMs)
{
    xcb_connection_t *connection = X11Display::connection();
    if (!connection)
        return 0;
    const QDeadlineTimer deadline(waitMs);
    const ClockAtoms atoms(connection);
    for (;;) {
        if (const WId found = findClock(connection, atoms))
            return found;
        // Tested after the look, so a wait of 0 still looks once. A wait of 120 looks at about 0,
        // 50, 100 and 150 ms and then gives up.
        if (deadline.hasExpired())
            return 0;
        QThread::msleep(50);
    }
}

bool shownBy(quint32 pid)
{
    xcb_connection_t *connection = X11Display::connection();
    if (!connection)
        return false;
    // The parent is read only when the process itself has no listed window, and the search goes no
    // further up than that.
    return listsWindowOf(connection, pid) || listsWindowOf(connection, parentPid(pid));
}

} // namespace ListedWindows
