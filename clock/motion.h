// SPDX-License-Identifier: MIT
// Text motion: the clock text bounces 2 pixels a tick inside the clock window.
#pragma once

#include <QSize>

struct BounceState
{
    int x = 0;
    int y = 0;
    bool moveLeft = false;
    bool moveUp = false;
};

// One step. window is the clock window's outer size, label the clock text's extent;
// lowerLimit is whether the bottom edge turns the text (the settings status bar's own flag).
BounceState MoveText(BounceState state, QSize window, QSize label, bool lowerLimit);
