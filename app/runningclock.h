// SPDX-License-Identifier: MIT
// The running copy's clock window as a second start finds it on the X display.
#pragma once

#include <QtGui/qwindowdefs.h>

namespace RunningClock {

// The clock window another copy shows, or 0 where none is shown (or the display is not X11).
// Waits up to waitMs for it to come up, as it does just after an activation.
WId window(int waitMs);

} // namespace RunningClock
