// SPDX-License-Identifier: MIT
// Bringing a window to the workspace the user is on, where the window manager has workspaces.
#pragma once

#include <QtGlobal>

#include <optional>

class QWindow;
struct xcb_connection_t;

namespace Workspace {

// The display's connection where the program runs on X11, otherwise null.
xcb_connection_t *x11Connection();

// The display's atom of that name (XCB_ATOM_NONE where the display does not answer).
quint32 atom(xcb_connection_t *connection, const char *name);

// The first number of a window's CARDINAL property; none where it is missing or holds none.
std::optional<quint32> cardinal(xcb_connection_t *connection, quint32 window, quint32 property);

// EWMH's workspace of a window shown on every workspace.
constexpr quint32 AllWorkspaces = 0xFFFFFFFF;

// Moves a shown window to the current workspace (EWMH), raises it and asks for the focus. A
// window already shown elsewhere stays there when merely shown again: it would come up unseen.
// Windows on every workspace, and desktops without workspaces, are left where they are.
void bringHere(QWindow *window);

} // namespace Workspace
