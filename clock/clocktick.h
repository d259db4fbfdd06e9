// SPDX-License-Identifier: MIT
// The clock tick: from the live settings and the clock to the label, tip, status lines and frame.
#pragma once

#include "beattime/beattime.h"
#include "motion.h"

#include <QFont>
#include <QString>

class LiveSettingsView;
class TForm3;
class TickOutputs;

// The process-wide text with the latest clock text, which the tray icon shows as its tip.
extern QString TrayTip;

// Owned by its clock window, which it drives; whoever runs it hands in the live settings.
class ClockTick
{
public:
    // The time comes from the wall clock unless a test hands in a source of its own.
    explicit ClockTick(TForm3 &clockWindow, const TimeSource &time = WallClock());

    // One tick, the timer's own handling aside: reads the time and the live settings,
    // publishes the reading, moves the text, lets waiting events run and draws the frame.
    // A value that does not convert raises its error; the bounce state is left as it was then.
    void run(const LiveSettingsView &settings, TickOutputs &outputs);

    // Milliseconds until the next run from now: a frame's time while the clock window is shown,
    // else until the reading changes.
    int msUntilNextRun() const;

    // The window has been shown: what it shows of the reading (the label, the status line, the
    // name screen readers hear) is made current at once, not at the next tick.
    void windowShown();
    // The settings window's status line for the latest reading; empty before the first run.
    QString settingsStatusLine();

    // Where the text stands and which way it goes; it carries on across hiding and showing.
    BounceState bounce() const { return m_bounce; }
    void setBounce(BounceState bounce) { m_bounce = bounce; }

private:
    void updateFont(const QString &fontSizeText);
    // The latest reading with its time texts, written when first asked for.
    const BeatTick &beatWithTexts();
    void showReading();
    QSize labelSize();
    void drawFrame(const LiveSettingsView &settings);

    const TimeSource &m_time;
    ClockReader m_clock;
    TForm3 &m_window;

    BounceState m_bounce;
    // Made again only when what they come from changes, not twenty times a second.
    QString m_fontText;
    QFont m_font;
    // No clock text of this font is wider: while the text stands further than this from the
    // right edge, its exact width cannot turn it.
    int m_widestText = 0;
    BeatTick m_beat;
    QDateTime m_beatLocal;
    qint64 m_beatSecond = -1;
    int m_beatOffset = 0;
    bool m_beatHasTexts = false;
    // What the window shows lags behind while it is closed: nobody sees it there.
    bool m_fontShown = false;
    bool m_readingShown = false;
};
