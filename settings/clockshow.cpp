// SPDX-License-Identifier: MIT
// The one way from the settings window to the clock, which the Clock button, the tray's
// double-click, its menu's first entry, a second start and the first paint all take; and the
// clock's place as the load gives it.
#include "unit1.h"

#include "clock/unit3.h"
#include "desktop/desktop.h"

void TForm1::showClockInstead(ClockShow how)
{
    hide();
    m_clockWindow.show();
    if (how == ClockShow::FirstTime)
        return;
    // Shown again while the user is on another workspace, it would come up where nobody sees it;
    // it comes on top of the others and becomes the active window too.
    m_desktop.bringHere(&m_clockWindow);
}

void TForm1::placeClock(std::optional<QPoint> stored)
{
    m_clockWindow.placeAt(stored);
}

void TForm1::BitBtn2Click()
{
    showClockInstead();
}
