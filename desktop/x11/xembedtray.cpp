// SPDX-License-Identifier: MIT
// The XEmbed tray's selection owner, told by XFixes on a display connection of our own.
#include "xembedtray.h"

#include "util/logcategories.h"
#include "x11display.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <thread>

namespace {

// Runs on the watching thread and hands the answer to the application object's thread as a queued
// call. Without an application object the answer is dropped.
void report(const QPointer<XEmbedTrayWatch> &watch, bool owned)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The watch is tested inside the queued call, not before it is posted, so one deleted while
    // the call waits is skipped.
    QMetaObject::invokeMethod(
        app, [watch, owned] {
            if (watch)
                emit watch->present(owned);
        },
        Qt::QueuedConnection);
}

// Lasts for the rest of the run: a thread blocked on the display cannot be woken to end sooner.
void watchSelection(QPointer<XEmbedTrayWatch> watch)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        // A failed connection still has to be released with xcb_disconnect.
        if (connection)
            xcb_disconnect(connection);
        return;
    }
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    // XFixes expects a client to state its version before any other request; selection events are
    // there from version 1. The extension data belongs to the connection and is not freed, unlike
    // the reply.
    xcb_xfixes_query_version_reply_t *version =
        xfixes && xfixes->present ? xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 1, 0), nullptr)
                                  : nullptr;
    if (!version) {
        qCInfo(lcTray) << "the display has no XFixes: an XEmbed tray is not looked for";
        xcb_disconnect(connection);
        return;
    }
    std::free(version);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // With DISPLAY at ":0.1" the screen number is 1 and the atom _NET_SYSTEM_TRAY_S1. It is
    // created where missing, so a tray that starts later can still be noticed.
    const xcb_atom_t selection = X11Display::atom(connection, ("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber)).constData());
    // Asked for the events first, then for the owner: a tray that comes in between is not missed.
    xcb_xfixes_select_selection_input(connection, root, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    // No reply counts as no tray.
    report(watch, owner && owner->owner != XCB_WINDOW_NONE);
    std::free(owner);
    // The server assigns each extension its event numbers at run time, so the number is computed
    // from the extension's base.
    const uint8_t notify = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // The top bit only marks events sent by another client, so it is masked off.
        if ((event->response_type & 0x7f) == notify) {
            const auto *change = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
            if (change->selection == selection)
                report(watch, change->owner != XCB_WINDOW_NONE);
        }
        std::free(event);
    }
    xcb_disconnect(connection);
}

} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject *parent) : QObject(parent)
{
}

void XEmbedTrayWatch::start()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Detached because the thread blocks on the display and is never joined. Each call starts
    // another one, so call this once per object.
    std::thread(watchSelection, QPointer<XEmbedTrayWatch>(this)).detach();
}
