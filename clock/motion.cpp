// SPDX-License-Identifier: MIT
// Text motion: one step of the bounce.
#include "motion.h"

BounceState MoveText(BounceState s, QSize window, QSize label, bool lowerLimit)
{
    s.x += s.moveLeft ? -2 : 2;
    s.y += s.moveUp ? -2 : 2;
    if (window.width() - label.width() - 15 < s.x)
        s.moveLeft = true;
    // Tested after the right edge, so a label too wide for the window keeps turning right.
    if (s.x < 3)
        s.moveLeft = false;
    if (lowerLimit && window.height() - label.height() - 43 < s.y)
        s.moveUp = true;
    if (s.y < 3)
        s.moveUp = false;
    return s;
}
