// SPDX-License-Identifier: MIT
// The clock tick: reads the live settings through their view and drives the clock window.
#include "clocktick.h"

#include "resources/art.h"
#include "util/dop1.h"
#include "livesettings.h"
#include "motion.h"
#include "tickschedule.h"
#include "tickstate.h"
#include "unit3.h"

#include <QCoreApplication>
#include <QLabel>

ClockTick::ClockTick(TForm3 *clockWindow, const LiveSettingsView &settings, TickOutputs &outputs,
                     const TimeSource &time)
    : m_time(time), m_clock(time), m_window(clockWindow), m_settings(settings), m_outputs(outputs)
{
}

void ClockTick::run()
{
    const TimeSample &sample = m_clock.read();
    // The offset follows daylight-saving changes while the program runs.
    int offset = m_settings.zoneOffset();
    if (m_settings.zoneOffsetLoaded() && offset != sample.zoneOffset) {
        m_outputs.setZoneOffset(sample.zoneOffset);
        offset = sample.zoneOffset;
    }

    // Only the tick sets the label's font, so it changes exactly when the font is made again.
    QLabel *label = m_window->Label6;
    bool fontChanged = false;
    const QFont &font = clockFont(&fontChanged);
    if (fontChanged)
        label->setFont(font);

    // Every text of the reading changes at most once a second: the computation runs when the
    // second or the offset changes, not on each of the twenty ticks in between.
    const qint64 second = m_clock.second();
    if (second != m_beatSecond || offset != m_beatOffset) {
        m_beat = ComputeBeatTick(sample.local, offset);
        m_beatSecond = second;
        m_beatOffset = offset;
        // A screen reader hears the reading at most once a second, like the tray's tip.
        m_window->setReadingName(m_beat.clockText);
    }
    publish(m_beat, fontChanged);

    if (m_window->isVisible() && m_settings.stayOnTop())
        m_window->raise();

    moveText();
    // Clicks, menu commands and repaints are served in the middle of the tick.
    QCoreApplication::processEvents();
    // Nobody sees a frame of a closed clock window; the first tick after it is shown again
    // draws a current one, and reads the picture file afresh.
    if (m_window->isVisible()) {
        drawFrame();
    } else if (m_drawing) {
        m_pictureFile.clear();
        m_drawing = false;
    }
}

int ClockTick::msUntilNextRun() const
{
    return TickSchedule::msUntilNextRun(m_time.currentMSecsSinceEpoch(), m_window->isVisible());
}

const QFont &ClockTick::clockFont(bool *changed)
{
    const QString text = m_settings.fontSizeText();
    if (text != m_fontText || m_fontText.isNull()) {
        m_font = ClockFont(Dop1::TextToInt(text));
        m_fontText = text;
        *changed = true;
    }
    return m_font;
}

void ClockTick::publish(const BeatTick &tick, bool fontChanged)
{
    // The label measures the text: it is sized again only when its text or font has changed.
    QLabel *label = m_window->Label6;
    const bool textChanged = label->text() != tick.clockText;
    if (textChanged)
        label->setText(tick.clockText);
    if (textChanged || fontChanged)
        label->adjustSize();
    TrayTip = tick.clockText;
    m_outputs.refreshTray();
    m_outputs.setSettingsStatusLine(tick.settingsStatusLine);
    m_window->setStatusText(tick.clockStatusLine);
}

void ClockTick::moveText()
{
    const BounceState moved = MoveText({TextX, TextY, MoveLeft, MoveUp}, m_window->outerSize(),
                                       m_window->Label6->size(), m_settings.settingsStatusBarFlag());
    TextX = moved.x;
    TextY = moved.y;
    MoveLeft = moved.moveLeft;
    MoveUp = moved.moveUp;
}

void ClockTick::drawFrame()
{
    FrameInput frame;
    // The text bounces within the outer size; what is drawn is what the window's view shows.
    frame.size = m_window->view()->size();
    const int index = m_settings.backgroundIndex();
    if (index >= 1 && index < BuiltInBackgroundCount) {
        frame.background = &m_window->picture(index);
    } else if (index == PictureFileIndex) {
        // Only the window's top-left corner is ever drawn: nothing more of the picture is held.
        frame.background = &m_pictureFile.load(m_settings.picturePath(), frame.size);
    } else {
        frame.background = &m_window->picture(0);
    }
    frame.text = m_window->Label6->text();
    frame.font = m_font;
    frame.textColor = m_settings.textColor();
    frame.borderColor = m_settings.borderColor();
    frame.border = m_settings.textBorder();
    frame.position = QPoint(TextX, TextY);
    frame.devicePixelRatio = m_window->devicePixelRatioF();
    m_window->showFrame(frame);
    m_drawing = true;
}
