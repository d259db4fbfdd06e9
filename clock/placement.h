// SPDX-License-Identifier: MIT
// Where the clock window goes: its designed place, a stored place kept on the screens there are,
// and the stored form of a place.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace Placement {

// The designed place, counted from the primary screen's top-left corner.
constexpr QPoint DesignedOffset{424, 104};

QPoint designedPlace(const QRect &primaryScreen);

// The outer top-left corner closest to wanted at which a window of the given outer size lies
// wholly on one of the screens' usable areas: wanted itself when it already does, otherwise
// pulled onto the screen nearest to it. A window larger than a screen keeps its title bar on it.
QPoint keptOnScreens(QPoint wanted, QSize outer, const QList<QRect> &screens);

// "left,top" in decimal; any other text is no place at all.
QString toText(QPoint place);
std::optional<QPoint> fromText(const QString &text);

} // namespace Placement
