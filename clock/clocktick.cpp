// SPDX-License-Identifier: MIT
// The clock tick: reads the live settings through their view and drives the clock window.
#include "clocktick.h"

#include "util/dop1.h"
#include "framecomposer.h"
#include "livesettings.h"
#include "tickschedule.h"
#include "unit3.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

QString TrayTip;

ClockTick::ClockTick(TForm3 &clockWindow, const TimeSource &time)
    : m_time(time), m_clock(time), m_window(clockWindow)
{
}

void ClockTick::run(const LiveSettingsView &settings, TickOutputs &outputs)
{
    const TimeSample &sample = m_clock.read();
    // The offset follows daylight-saving changes while the program runs.
    int offset = settings.zoneOffset();
    if (settings.zoneOffsetLoaded() && offset != sample.zoneOffset) {
        outputs.setZoneOffset(sample.zoneOffset);
        offset = sample.zoneOffset;
    }
    updateFont(settings.fontSizeText());

    // Every text of the reading changes at most once a second: the computation runs when the
    // second or the offset changes, not on each of the twenty ticks in between. The time texts
    // are written only for a status line someone sees.
    const qint64 second = m_clock.second();
    if (second != m_beatSecond || offset != m_beatOffset) {
        m_beat = ComputeBeatReading(sample.local, offset);
        m_beatLocal = sample.local;
        m_beatSecond = second;
        m_beatOffset = offset;
        m_beatHasTexts = false;
        m_readingShown = false;
    }
    TrayTip = m_beat.clockText;
    outputs.refreshTray();
    if (outputs.settingsStatusLineShown())
        outputs.setSettingsStatusLine(beatWithTexts().settingsStatusLine);
    const bool visible = m_window.isVisible();
    if (visible)
        showReading();

    // A window of the program that waits for an answer (a dialog, the about window, an error box)
    // stands in the clock's layer and is left above it; the clock goes back on top once it closes.
    if (visible && settings.stayOnTop() && !QApplication::activeModalWidget())
        m_window.raise();

    m_bounce = MoveText(m_bounce, m_window.outerSize(), labelSize(), settings.settingsStatusBarFlag());
    // Clicks, menu commands and repaints are served in the middle of the tick.
    QCoreApplication::processEvents();
    // Nobody sees a frame of a closed clock window; the first tick after it is shown again
    // draws a current one.
    if (m_window.isVisible())
        drawFrame(settings);
}

int ClockTick::msUntilNextRun() const
{
    return TickSchedule::msUntilNextRun(m_time.currentMSecsSinceEpoch(), m_window.isVisible());
}

void ClockTick::windowShown()
{
    showReading();
}

QString ClockTick::settingsStatusLine()
{
    return m_beatSecond == -1 ? QString() : beatWithTexts().settingsStatusLine;
}

void ClockTick::updateFont(const QString &fontSizeText)
{
    if (fontSizeText == m_fontText && !m_fontText.isNull())
        return;
    m_font = ClockFont(Dop1::TextToInt(fontSizeText));
    m_fontText = fontSizeText;
    m_fontShown = false;
    // The clock text is "@", up to five digits, ":" and two "/". Kerning can widen a pair a
    // little; the rest of the margin is for rounding.
    const QFontMetricsF metrics(m_font, m_window.Label6);
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = qMax(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    const qreal widest = metrics.horizontalAdvance(QLatin1Char('@')) + 5 * digit
        + metrics.horizontalAdvance(QLatin1Char(':')) + 2 * metrics.horizontalAdvance(QLatin1Char('/'));
    m_widestText = int(std::ceil(widest + metrics.height() / 4)) + 2;
}

const BeatTick &ClockTick::beatWithTexts()
{
    if (!m_beatHasTexts) {
        m_beat = ComputeBeatTick(m_beatLocal, m_beatOffset);
        m_beatHasTexts = true;
    }
    return m_beat;
}

// The label measures the text: it is given its font and text, and sized, only when one of them
// has changed since it was last shown them.
void ClockTick::showReading()
{
    if (m_beatSecond == -1)
        return;
    QLabel *label = m_window.Label6;
    bool resize = false;
    if (!m_fontShown) {
        label->setFont(m_font);
        m_fontShown = true;
        resize = true;
    }
    if (label->text() != m_beat.clockText) {
        label->setText(m_beat.clockText);
        resize = true;
    }
    if (resize)
        label->adjustSize();
    if (!m_readingShown) {
        m_window.setStatusText(beatWithTexts().clockStatusLine);
        // A screen reader hears the reading at most once a second, like the tray's tip.
        m_window.setReadingName(m_beat.clockText);
        m_readingShown = true;
    }
}

// The label's size as the motion needs it. Shown, the label is current. Closed, its height
// depends on the font alone, and its width only near the right edge: there the text is laid out
// as when shown, elsewhere any width up to the widest turns the text alike.
QSize ClockTick::labelSize()
{
    QLabel *label = m_window.Label6;
    if (m_window.isVisible())
        return label->size();
    bool resize = false;
    if (!m_fontShown) {
        label->setFont(m_font);
        m_fontShown = true;
        resize = true;
    }
    const int nextX = m_bounce.x + (m_bounce.moveLeft ? -2 : 2);
    const bool nearRightEdge = nextX + m_widestText + 15 >= m_window.outerSize().width();
    if ((resize || nearRightEdge) && label->text() != m_beat.clockText) {
        label->setText(m_beat.clockText);
        resize = true;
    }
    if (resize)
        label->adjustSize();
    return label->size();
}

void ClockTick::drawFrame(const LiveSettingsView &settings)
{
    FrameInput frame;
    // The text bounces within the outer size; what is drawn is what the window's view shows.
    frame.size = m_window.view()->size();
    frame.background = &m_window.background(settings.backgroundIndex(), settings.picturePath(), frame.size);
    frame.text = m_beat.clockText;
    frame.font = m_font;
    frame.textColor = settings.textColor();
    frame.borderColor = settings.borderColor();
    frame.border = settings.textBorder();
    frame.position = QPoint(m_bounce.x, m_bounce.y);
    frame.devicePixelRatio = m_window.devicePixelRatioF();
    m_window.showFrame(frame);
}
