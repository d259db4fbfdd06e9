// SPDX-License-Identifier: MIT
// Where a click really is: XWayland under sway, driven by a virtual pointer, may report a
// button press one motion's length beyond where the pointer last moved, with no motion
// there, so a click on one menu entry lands on the one below it. The click is taken where the
// pointer last moved.
#pragma once

#include <QPointF>
#include <optional>

class PointerTrail
{
public:
    enum class Event { Moved, Entered, Left, Pressed, Released };

    // Where the event is to be taken, in root coordinates: where it says, except for a button
    // that says it is elsewhere than where the same pointer last moved or entered.
    QPointF takenAt(Event event, int device, QPointF root);

private:
    int m_device = -1;
    std::optional<QPointF> m_last;
};
