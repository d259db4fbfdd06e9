// SPDX-License-Identifier: MIT
// Where the clock window goes: pure geometry, so it is tested without any screen.
#include "placement.h"

#include "util/dop1.h"

#include <QStringList>
#include <limits>

namespace Placement {

QPoint designedPlace(const QRect &primaryScreen)
{
    return primaryScreen.topLeft() + DesignedOffset;
}

namespace {

// Pixels between a rectangle and a screen: 0 when they overlap, else the gap along each axis.
qint64 distanceSquared(const QRect &window, const QRect &screen)
{
    const qint64 dx = qMax<qint64>(0, qMax<qint64>(qint64(screen.left()) - window.right(),
                                                   qint64(window.left()) - screen.right()));
    const qint64 dy = qMax<qint64>(0, qMax<qint64>(qint64(screen.top()) - window.bottom(),
                                                   qint64(window.top()) - screen.bottom()));
    return dx * dx + dy * dy;
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The far edges first, then the near ones: a window larger than the screen keeps its top-left
// corner, and so its title bar and close box, on it.
int clampAxis(int at, int length, int screenStart, int screenLength)
{
    at = qMin(at, screenStart + screenLength - length);
    return qMax(at, screenStart);
}

} // namespace

QPoint keptOnScreens(QPoint wanted, QSize outer, const QList<QRect> &screens)
{
    const QRect window(wanted, outer);
    const QRect *best = nullptr;
    qint64 bestOverlap = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        if (screen.isEmpty())
            continue;
        if (screen.contains(window))
            return wanted;
        // The screen that shows most of the window; where none shows any, the nearest one.
        const qint64 shared = overlap(window, screen);
        const qint64 distance = distanceSquared(window, screen);
        if (shared > bestOverlap || (shared == bestOverlap && distance < bestDistance)) {
            best = &screen;
            bestOverlap = shared;
            bestDistance = distance;
        }
    }
    if (!best)
        return wanted;
    return {clampAxis(wanted.x(), outer.width(), best->left(), best->width()),
            clampAxis(wanted.y(), outer.height(), best->top(), best->height())};
}

QString toText(QPoint place)
{
    return QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
}

std::optional<QPoint> fromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<qint32> x = Dop1::TryTextToInt(parts[0]);
    const std::optional<qint32> y = Dop1::TryTextToInt(parts[1]);
    // Far beyond any screen is a hand-edited value, not a place: it must not overflow sizes.
    // Measured in 64 bits: the smallest integer has no 32-bit opposite.
    constexpr qint64 Far = 1000000;
    if (!x || !y || qAbs(qint64(*x)) > Far || qAbs(qint64(*y)) > Far)
        return std::nullopt;
    return QPoint(*x, *y);
}

} // namespace Placement
