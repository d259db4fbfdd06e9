// SPDX-License-Identifier: MIT
// What the clock window asks of the desktop it runs on: where it differs, the answer is the
// desktop's, handed to the window when it is made.
#pragma once

#include <QPoint>

class QWidget;

class ClockDesktop
{
public:
    virtual ~ClockDesktop() = default;

    // The window manager draws no frame the window could know of (it draws its title bar
    // itself): a mapped window's place is settled without waiting for a frame.
    virtual bool framesNothing() const { return false; }
    // Called as the window is shown, while its native window is not yet mapped.
    virtual void keepOutOfTaskbar(QWidget *window) { Q_UNUSED(window); }
    // Moves a mapped window by the distance where the window manager ignores or undoes a
    // window's own move; false leaves the move to the window.
    virtual bool moveMappedBy(QWidget *window, QPoint by)
    {
        Q_UNUSED(window);
        Q_UNUSED(by);
        return false;
    }
};
