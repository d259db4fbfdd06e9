// SPDX-License-Identifier: MIT
// The clock tick: from the live settings and the clock to the label, tip, status lines and frame.
#pragma once

#include "beattime/beattime.h"
#include "bitmapfile.h"
#include "framecomposer.h"

#include <QFont>
#include <QString>

class LiveSettingsView;
class TForm3;
class TickOutputs;

class ClockTick
{
public:
    // The time comes from the wall clock unless a test hands in a source of its own.
    ClockTick(TForm3 *clockWindow, const LiveSettingsView &settings, TickOutputs &outputs,
              const TimeSource &time = WallClock());

    // One tick, the timer's own handling aside: reads the time and the live settings,
    // publishes the reading, moves the text, lets waiting events run and draws the frame.
    // A value that does not convert raises its error; the bounce state is left as it was then.
    void run();

    // Milliseconds until the next run from now: a frame's time while the clock window is shown,
    // else until the reading changes.
    int msUntilNextRun() const;

private:
    // The clock face for the font size text; changed tells whether it was made anew.
    const QFont &clockFont(bool *changed);
    void publish(const BeatTick &tick, bool fontChanged);
    void moveText();
    void drawFrame();

    const TimeSource &m_time;
    ClockReader m_clock;
    TForm3 *m_window;
    const LiveSettingsView &m_settings;
    TickOutputs &m_outputs;

    // Made again only when what they come from changes, not twenty times a second.
    QString m_fontText;
    QFont m_font;
    BeatTick m_beat;
    qint64 m_beatSecond = -1;
    int m_beatOffset = 0;
    BitmapFileCache m_pictureFile;
    // Frames have been drawn since the window was last seen hidden.
    bool m_drawing = false;
};
