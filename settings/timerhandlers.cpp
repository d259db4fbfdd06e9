// SPDX-License-Identifier: MIT
// The settings window's three timers' handlers: the start-up load, the tick, the address list.
#include "unit1.h"

#include "net/addresslist.h"
#include "clock/clocktick.h"
#include "clock/unit3.h"
#include "util/errorbox.h"
#include "util/freememory.h"

#include <QStatusBar>
#include <QTimer>

void TForm1::Timer1Timer()
{
    // The load runs once.
    Timer1->stop();
    m_load.run();
    // The start's temporary memory (file reading, font matching, the first paints) is not
    // needed again once the clock has settled.
    QTimer::singleShot(2000, this, [] { ReturnFreeMemory(); });
}

// The tick itself belongs to the clock; the timer's handler hands it the live settings and keeps
// it from running twice at once.
void TForm1::Timer2Timer()
{
    ClockTick &tick = m_clockWindow.tick();
    Timer2->stop();
    try {
        tick.run(m_settings, *this);
        m_lastTickError.clear();
    } catch (const std::exception &error) {
        reportTickError(ErrorMessage(error));
    }
    // An error costs one frame, never the clock. With the clock closed the tick sleeps until the
    // reading can change.
    Timer2->start(tick.msUntilNextRun());
}

void TForm1::reportTickError(const QString &message)
{
    // The same error on every tick is shown once, not twenty times a second.
    if (message == m_lastTickError)
        return;
    m_lastTickError = message;
    ShowStandardError(message);
}

void TForm1::Timer3Timer()
{
    // Nobody reads the list of a closed settings window; it is filled afresh when it shows.
    if (isVisible())
        ListLocalAddresses();
}

// The settings window shows its line when it is shown (showEvent), not before.
bool TForm1::settingsStatusLineShown() const
{
    return StatusBar1->isVisible();
}

void TForm1::setSettingsStatusLine(const QString &line)
{
    if (StatusBar1->currentMessage() != line)
        StatusBar1->showMessage(line);
}

void TForm1::ListLocalAddresses()
{
    m_addresses->refresh();
}

void TForm1::listLocalAddresses()
{
    ListLocalAddresses();
}
