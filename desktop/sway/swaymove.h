// SPDX-License-Identifier: MIT
// sway centres a floating X window whenever it asks to be moved: there, only sway's own command
// socket can move it.
#pragma once

#include <QPoint>
#include <QtGlobal>

// Whether the program runs under sway with its command socket at hand.
bool UnderSway();

// Asks sway to move the X window with the given id by the given distance; false when sway was
// not reached or refused.
bool SwayMoveWindowBy(quint32 windowId, QPoint by);
