// SPDX-License-Identifier: MIT
// On X11 the window manager reads _NET_WM_STATE when a window is mapped and drops it when the
// window is withdrawn, so the skip states are added before every show. Qt merges its own states
// into what it finds there. Elsewhere a tool window has no taskbar button to begin with.
#include "skiptaskbar.h"

#include <QWidget>

#ifdef TICKORA_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace
#endif

void KeepOutOfTaskbar(QWidget *window)
{
#ifdef TICKORA_HAVE_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, skip);
    xcb_flush(c);
#else
    Q_UNUSED(window);
#endif
}
