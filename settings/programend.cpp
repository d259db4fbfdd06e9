// SPDX-License-Identifier: MIT
// The one way out of the program: every exit (the close box, the Exit button, the tray menu's
// "B&eenden", a termination signal, the session's end) closes the settings window, whose close
// query removes the tray icon and stops the tick, and the program ends once.
#include "unit1.h"

#include <QCloseEvent>
#include <QTimer>

void TForm1::FormCloseQuery()
{
    TrayMessage(NIM_DELETE);
    Timer2->stop();
}

// The close box, the Exit button, a close from code or from the session: the program ends.
void TForm1::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
    endProgram();
}

void TForm1::endProgram()
{
    // The menu's exit closes this window and then ends the program once more.
    if (std::exchange(m_ending, true))
        return;
    emit terminateRequested();
}

// Runs from the menu's exit only, after it has closed the window: the Exit button closes the window
// as its close box does.
void TForm1::BitBtn3Click()
{
    Timer1->stop();
    endProgram();
}
