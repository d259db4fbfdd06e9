// SPDX-License-Identifier: MIT
// sway centres a floating X window whenever it asks to be moved: there, only sway's own command
// socket can move it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QtGlobal>

#include <functional>

// Whether the program runs under sway with its command socket at hand.
bool UnderSway();

// Asks sway to move X windows, on a thread of its own: sway answers at once, but a socket that
// does not must never hold the clock still.
class SwayMover : public QObject
{
    Q_OBJECT
public:
    explicit SwayMover(QObject *parent = nullptr);

    // Asks sway to move the X window with the given id by the given distance and returns at once;
    // done hears on this object's thread whether sway moved it (false when sway was not reached,
    // did not answer within a second, or refused). Not heard once this object is gone.
    void moveBy(quint32 windowId, QPoint by, std::function<void(bool moved)> done);
};
