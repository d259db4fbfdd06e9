// SPDX-License-Identifier: MIT
// The clock window's desktop as the program runs it: the X display's taskbar hints and sway's socket.
#pragma once

#include "clock/clockdesktop.h"

class RunningDesktop : public ClockDesktop
{
public:
    bool framesNothing() const override;
    void keepOutOfTaskbar(QWidget *window) override;
    bool moveMappedBy(QWidget *window, QPoint by) override;
};
