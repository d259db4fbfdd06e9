// SPDX-License-Identifier: MIT
// The point a menu opens at, kept on the screens.
#include "menuplace.h"

#include <QtGlobal>

#include <limits>

namespace MenuPlace {

// Clamps the asked point to each non-empty screen and keeps the result with the smallest squared
// distance; on a tie the earlier screen wins. On a screen spanning 0 to 99 both ways, (120, 50)
// becomes (99, 50). Without a usable screen the point comes back unchanged.
QPoint onScreens(QPoint asked, const QList<QRect> &screens)
{
    QPoint best = asked;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        if (screen.isEmpty())
            continue;
        const QPoint nearest(qBound(screen.left(), asked.x(), screen.right()),
                             qBound(screen.top(), asked.y(), screen.bottom()));
        const qint64 dx = nearest.x() - asked.x();
        const qint64 dy = nearest.y() - asked.y();
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = nearest;
        }
    }
    return best;
}

} // namespace MenuPlace
