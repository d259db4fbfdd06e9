// SPDX-License-Identifier: MIT
// Where a menu asked for at a point opens: the point itself, pulled onto the nearest screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace MenuPlace {

// A tray host gives a point in its own reckoning, which may lie off every screen (a bar on an
// output X11 does not know, a host that sends 0,0 or nonsense). The menu opens at the point
// itself where it lies on a screen, otherwise at the nearest point of the nearest screen.
QPoint onScreens(QPoint asked, const QList<QRect> &screens);

} // namespace MenuPlace
