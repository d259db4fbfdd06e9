// SPDX-License-Identifier: MIT
// Stand-ins for what the clock's tick is handed (the live settings, a clock the test sets) and
// what it does to its window.
#pragma once

#include "clock/clocktick.h"
#include "clock/livesettings.h"

#include <QDateTime>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QWidget>

// The controls' values as plain fields; what the tick hands back is kept for the test to read.
struct StandIn : LiveSettingsView, TickOutputs
{
    QString fontSize = QStringLiteral("20");
    int offset = 0;
    bool offsetLoaded = false;
    bool onTop = true;
    bool border = true;
    bool lowerLimit = true;
    int background = 0;
    QString picture;
    quint32 text = 0x0000FF;
    quint32 outline = 0xFF0000;

    QList<int> offsetsWritten;
    QString statusLine;
    int trayRefreshes = 0;

    QString fontSizeText() const override { return fontSize; }
    int zoneOffset() const override { return offset; }
    bool zoneOffsetLoaded() const override { return offsetLoaded; }
    bool stayOnTop() const override { return onTop; }
    bool textBorder() const override { return border; }
    bool settingsStatusBarFlag() const override { return lowerLimit; }
    int backgroundIndex() const override { return background; }
    QString picturePath() const override { return picture; }
    quint32 textColor() const override { return text; }
    quint32 borderColor() const override { return outline; }

    void setZoneOffset(int seconds) override
    {
        offset = seconds;
        offsetsWritten << seconds;
    }
    bool settingsStatusLineShown() const override { return true; }
    void setSettingsStatusLine(const QString &line) override { statusLine = line; }
    void refreshTray() override { ++trayRefreshes; }
};

// A clock the test sets: an instant, read in a zone of the test's choosing.
struct SetClock : TimeSource
{
    qint64 now = 0;
    QTimeZone zone;

    qint64 currentMSecsSinceEpoch() const override { return now; }
    QDateTime localTimeAt(qint64 msecsSinceEpoch) const override
    {
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, zone);
    }
};

// How often a window has been raised to the top of its layer since the counter was put on it.
struct RaiseCounter : QObject
{
    explicit RaiseCounter(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        raises += event->type() == QEvent::ZOrderChange;
        return false;
    }
    int raises = 0;
};

// How many pixels of the frame have the colour.
inline int count(const QImage &frame, QColor colour)
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += frame.pixelColor(x, y) == colour;
    return n;
}
