// SPDX-License-Identifier: MIT
// Bringing a window to the workspace the user is on, where the window manager has workspaces.
#pragma once

class QWindow;

namespace Workspace {

// Moves a shown window to the current workspace (EWMH), raises it and asks for the focus. A
// window already shown elsewhere stays there when merely shown again: it would come up unseen.
// Windows on every workspace, and desktops without workspaces, are left where they are.
void bringHere(QWindow *window);

} // namespace Workspace
