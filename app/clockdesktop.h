// SPDX-License-Identifier: MIT
// The clock window's desktop as the program runs it: the X display's taskbar hints and sway's socket.
#pragma once

#include "clock/clockdesktop.h"
#include "desktop/sway/swaymove.h"

class RunningDesktop : public ClockDesktop
{
public:
    bool framesNothing() const override;
    void keepOutOfTaskbar(QWidget *window) override;
    bool moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done) override;

private:
    SwayMover m_swayMover;
};
