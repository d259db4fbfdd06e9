// SPDX-License-Identifier: MIT
// Finds the running copy's clock among the windows the window manager lists (EWMH).
#include "runningclock.h"

#include "workspace.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace RunningClock {

namespace {

// Searches each X screen's root window for the window list kept there and picks the first window
// that carries the clock's title and class, belongs to another process and can be seen by the
// user. window() repeats the search find() makes until it succeeds or the time is up. Both helpers
// wait for the X server's reply and turn a failed request into an empty value, so a window that
// vanishes mid-search simply fails to match.
const char ClockTitle[] = "Varnholt Tickora 4 PRESK";

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The null error argument makes xcb drop any error, leaving a null reply as the one sign of
    // failure. The reply is the caller's to free.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, quint16(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length counts 32-bit units: 4096 of them read at most 16384 bytes, or 4096 window ids. A
    // property of another type than asked for comes back with no value.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, name, type, 0, 4096), nullptr);
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

WId find(xcb_connection_t *connection)
{
    const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_atom_t pid = atom(connection, "_NET_WM_PID");
    const xcb_atom_t currentDesktop = atom(connection, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t hidden = atom(connection, "_NET_WM_STATE_HIDDEN");
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        const QByteArray list = property(connection, screen.data->root, clientList, XCB_ATOM_WINDOW);
        const QByteArray here = property(connection, screen.data->root, currentDesktop, XCB_ATOM_CARDINAL);
        const auto *windows = reinterpret_cast<const xcb_window_t *>(list.constData());
        for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            // The same title and our program's class: its clock, not a stranger's window.
            if (property(connection, windows[i], name, utf8) != ClockTitle)
                continue;
            // The eight bytes include the terminating null, so a longer name such as "tickora2"
            // does not match.
            if (!property(connection, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).startsWith(QByteArrayView("tickora\0", 8)))
                continue;
            const QByteArray owner = property(connection, windows[i], pid, XCB_ATOM_CARDINAL);
            if (owner.size() == 4 && *reinterpret_cast<const quint32 *>(owner.constData()) == quint32(getpid()))
                continue;
            // A box that belongs to a clock the user cannot see would go where that clock is:
            // to another workspace, or out of sight with a minimised clock.
            const QByteArray on = property(connection, windows[i], desktop, XCB_ATOM_CARDINAL);
            // Four 0xff bytes mark a window shown on all desktops. Without a current desktop on
            // the root, this test is passed over.
            if (!here.isEmpty() && on != here && on != QByteArray(4, '\xff'))
                continue;
            const QByteArray states = property(connection, windows[i], state, XCB_ATOM_ATOM);
            const auto *atoms = reinterpret_cast<const xcb_atom_t *>(states.constData());
            // A window with no state property gives an empty range and counts as not hidden.
            if (std::find(atoms, atoms + states.size() / qsizetype(sizeof(xcb_atom_t)), hidden)
                != atoms + states.size() / qsizetype(sizeof(xcb_atom_t)))
                continue;
            return windows[i];
        }
    }
    return 0;
}

} // namespace

WId window(int waitMs)
{
    xcb_connection_t *connection = Workspace::x11Connection();
    if (!connection)
        return 0;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (const WId found = find(connection))
            return found;
        // Tested after a search, so a wait of 0 still looks once. With 1500, the calling thread is
        // held for about 30 rounds.
        if (deadline.hasExpired())
            return 0;
        QThread::msleep(50);
    }
}

} // namespace RunningClock
