// SPDX-License-Identifier: MIT
// The settings window as the program's main window: the first-paint switch, the exit paths and
// minimising the whole program.
#include "unit1.h"

#include "unit3.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QTimer>

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

void TForm1::FormPaint()
{
    if (CheckBox3->isChecked())
        return;
    CheckBox3->setChecked(true);
    // Hiding a window from inside its own paint is left to the event loop.
    QTimer::singleShot(0, this, [this] {
        hide();
        if (!m_clockWindow)
            return;
        restoreClockPlace();
        m_clockWindow->show();
    });
}

void TForm1::FormCloseQuery()
{
    TrayMessage(NotifyIcon::Delete);
    Timer2->stop();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
    emit terminateRequested();
}

void TForm1::BitBtn3Click()
{
    Timer1->stop();
    emit terminateRequested();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_clockWindow)
        return;
    // Minimising the settings window takes the whole program off the screen.
    if (isMinimized()) {
        m_clockHiddenWithProgram = m_clockWindow->isVisible();
        m_clockWindow->hide();
    } else if (m_clockHiddenWithProgram) {
        m_clockHiddenWithProgram = false;
        m_clockWindow->show();
    }
}
