// SPDX-License-Identifier: MIT
// Small questions to the X display, over Qt's connection to it or, before there is one, their own.
#include "x11display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace X11Display {

// Answers each question by a blocking round trip: the request goes out and its reply is awaited at
// once. What connection() returns is borrowed from Qt, so callers must not disconnect it; atom()
// and cardinal() work on whichever connection they are handed. rootText() opens and closes its
// own, which lets it run before the application object exists.
xcb_connection_t *connection()
{
    // Only the X11 platform's own: other platforms (offscreen among them) may answer for X11 too.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

quint32 atom(xcb_connection_t *connection, const char *name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists, quint16(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

std::optional<quint32> cardinal(xcb_connection_t *connection, quint32 window, quint32 property)
{
    // Offset 0 and length 1 count 32-bit units: of a longer list only the first number is fetched.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<quint32> value;
    // A missing property still gets a reply, with format 0, and one of another type comes without
    // a value, so a reply alone proves nothing.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

QByteArray rootText(const char *property)
{
    int screenNumber = 0;
    xcb_connection_t *display = xcb_connect(nullptr, &screenNumber);
    QByteArray text;
    if (!xcb_connection_has_error(display)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        const xcb_atom_t name = atom(display, property, true);
        if (screens.rem && name != XCB_ATOM_NONE) {
            // Far more than any bus address takes, in 32-bit units.
            constexpr quint32 MostUnits = 1024;
            xcb_get_property_reply_t *reply = xcb_get_property_reply(
                display, xcb_get_property(display, false, screens.data->root, name, XCB_ATOM_STRING, 0, MostUnits),
                nullptr);
            if (reply && reply->format == 8)
                text = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
            std::free(reply);
        }
    }
    xcb_disconnect(display);
    return text;
}

bool answers(int withinMs)
{
    // xcb_connect waits for the server's greeting without a bound, and a stopped server never
    // sends it: the attempt runs on a thread of its own, left behind where it takes too long.
    struct Attempt
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool connected = false;
    };
    const auto attempt = std::make_shared<Attempt>();
    std::thread([attempt] {
        xcb_connection_t *display = xcb_connect(nullptr, nullptr);
        const bool connected = !xcb_connection_has_error(display);
        xcb_disconnect(display);
        const std::lock_guard<std::mutex> lock(attempt->mutex);
        attempt->done = true;
        attempt->connected = connected;
        attempt->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(attempt->mutex);
    attempt->finished.wait_for(lock, std::chrono::milliseconds(withinMs), [&attempt] { return attempt->done; });
    return attempt->done && attempt->connected;
}

} // namespace X11Display
