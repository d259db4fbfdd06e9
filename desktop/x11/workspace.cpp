// SPDX-License-Identifier: MIT
// The window manager is asked over X11 for the workspace change; Qt offers no call for it.
#include "workspace.h"

#include "x11display.h"
#include "util/logcategories.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace Workspace {

using X11Display::atom;
using X11Display::cardinal;

namespace {

// The request comes from an application, not from a pager acting for the user.
constexpr quint32 SourceApplication = 1;

void moveToCurrentWorkspace(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window),
                                                                nullptr);
    if (!geometry)
        return;
    const xcb_window_t root = geometry->root;
    std::free(geometry);

    const xcb_atom_t currentAtom = atom(connection, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t desktopAtom = atom(connection, "_NET_WM_DESKTOP");
    const std::optional<quint32> current = cardinal(connection, root, currentAtom);
    if (!current) {
        qCInfo(lcWorkspace) << "the window manager names no current workspace; the window stays where it is";
        return;
    }
    // A window just shown again may still carry the workspace it had before it was hidden; the
    // window manager reads the request after it has taken the window on.
    const std::optional<quint32> own = cardinal(connection, window, desktopAtom);
    if (own == current || own == X11Display::AllWorkspaces)
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = desktopAtom;
    message.data.data32[0] = *current;
    message.data.data32[1] = SourceApplication;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace

void bringHere(QWindow *window)
{
    if (!window || !window->isVisible())
        return;
    if (xcb_connection_t *connection = X11Display::connection())
        moveToCurrentWorkspace(connection, xcb_window_t(window->winId()));
    window->raise();
    window->requestActivate();
}

} // namespace Workspace
