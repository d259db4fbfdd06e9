// SPDX-License-Identifier: MIT
// The settings window's own events: the first paint, which hands over to the clock, showing,
// hiding and minimising.
#include "unit1.h"

#include "util/freememory.h"
#include "clock/unit3.h"

#include <QCheckBox>
#include <QEvent>
#include <QPixmapCache>
#include <QTimer>

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

void TForm1::FormPaint()
{
    if (m_settings.firstPaintDone())
        return;
    m_settings.setFirstPaintDone();
    // Hiding a window from inside its own paint is left to the event loop.
    QTimer::singleShot(0, this, [this] {
        // The clock comes up at the place the load gives it: a first paint before the load's
        // timer has fired runs the load now.
        if (Timer1->isActive())
            ReportingErrors([this] { Timer1Timer(); });
        showClockInstead(ClockShow::FirstTime);
    });
}

void TForm1::showEvent(QShowEvent *event)
{
    // The tick writes the status line only while it is seen: current at once when it is.
    setSettingsStatusLine(m_clockWindow.tick().settingsStatusLine());
    QWidget::showEvent(event);
    ListLocalAddresses();
    Timer3->start();
}

void TForm1::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Timer3->stop();
    // What the dialogs and paints of a visit to the settings took is not needed until the next:
    // the style's pictures of the controls too, drawn again when they are next painted.
    QPixmapCache::clear();
    ReturnFreeMemory();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimising the settings window takes the whole program off the screen.
    if (isMinimized()) {
        m_clockHiddenWithProgram = m_clockWindow.isVisible();
        m_clockWindow.hide();
    } else if (m_clockHiddenWithProgram) {
        m_clockHiddenWithProgram = false;
        m_clockWindow.show();
    }
}
