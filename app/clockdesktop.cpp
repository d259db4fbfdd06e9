// SPDX-License-Identifier: MIT
// The clock window's desktop: sway's socket where sway runs, the X display's hints everywhere.
#include "clockdesktop.h"

#include "desktop/x11/skiptaskbar.h"

#include <QWidget>

bool RunningDesktop::framesNothing() const
{
    return UnderSway();
}

void RunningDesktop::keepOutOfTaskbar(QWidget *window)
{
    KeepOutOfTaskbar(window);
}

// sway answers an X window's own request to move by centring it again; its socket moves it.
bool RunningDesktop::moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done)
{
    if (!UnderSway())
        return false;
    m_swayMover.moveBy(quint32(window->winId()), by, std::move(done));
    return true;
}
