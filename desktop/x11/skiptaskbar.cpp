// SPDX-License-Identifier: MIT
// On X11 the window manager reads _NET_WM_STATE when a window is mapped and drops it when the
// window is withdrawn, so the skip states are added before every show. Qt merges its own states
// into what it finds there. Elsewhere a tool window has no taskbar button to begin with.
#include "skiptaskbar.h"

#include "x11display.h"

#include <QWidget>
#include <xcb/xcb.h>

void KeepOutOfTaskbar(QWidget *window)
{
    xcb_connection_t *c = X11Display::connection();
    if (!c)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = X11Display::atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {X11Display::atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                               X11Display::atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, skip);
    xcb_flush(c);
}
