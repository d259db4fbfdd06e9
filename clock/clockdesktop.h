// SPDX-License-Identifier: MIT
// What the clock window asks of the desktop it runs on: where it differs, the answer is the
// desktop's, handed to the window when it is made.
#pragma once

#include <QPoint>

#include <functional>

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
    // Where the window manager ignores or undoes a window's own move, asks it to move the mapped
    // window by the distance and answers true at once; done hears later whether it moved. False
    // leaves the move to the window, and done is not called.
    virtual bool moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done)
    {
        Q_UNUSED(window);
        Q_UNUSED(by);
        Q_UNUSED(done);
        return false;
    }
};
