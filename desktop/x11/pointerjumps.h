// SPDX-License-Identifier: MIT
// X button events taken where the pointer last moved (see pointertrail.h), before Qt reads them.
#pragma once

// For the whole program, and only where clicks come misplaced: XWayland under sway. Elsewhere,
// off X11 among them, it does nothing.
void KeepClicksWherePointerMoved();
