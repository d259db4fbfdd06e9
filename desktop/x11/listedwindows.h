// SPDX-License-Identifier: MIT
// Windows the window manager lists (EWMH), as a second start and the tray check look for them.
#pragma once

#include <QtGui/qwindowdefs.h>

namespace ListedWindows {

// The clock window another copy shows where the user can see it, or 0 where there is none (or
// the display is not X11). Waits up to waitMs for it to come up, as it does just after an
// activation.
WId runningClock(int waitMs);

// Whether a process, or the one that started it, shows a listed window (a panel shows its bar).
bool shownBy(quint32 pid);

} // namespace ListedWindows
