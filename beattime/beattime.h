// SPDX-License-Identifier: MIT
// Beat time: the beat reading and every time text of one tick, computed from one clock reading.
#pragma once

#include <QDateTime>
#include <QString>
#include <limits>

// One reading of the time: local time and the offset in force at that same instant.
struct TimeSample
{
    QDateTime local;
    // Seconds to add to local time to reach UTC (west of Greenwich positive, UTC+1 is -3600).
    int zoneOffset = 0;
};

// Where readings of the time come from: in the program the wall clock in the system's zone; a
// test hands in an instant and a zone of its choosing, such as one side of a daylight-saving
// change.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    virtual qint64 currentMSecsSinceEpoch() const = 0;
    // The local time at that instant, in the zone the clock shows.
    virtual QDateTime localTimeAt(qint64 msecsSinceEpoch) const = 0;
};

// The wall clock: the one place where the program reads the time.
const TimeSource &WallClock();

// One reading of the source.
TimeSample SampleClock(const TimeSource &source = WallClock());

// The time for a tick that runs twenty times a second: the source is read every time, but
// local time and the zone in force are worked out only when the second has changed (every text
// of the reading depends on the second alone, and zones change offset on a second's boundary).
class ClockReader
{
public:
    explicit ClockReader(const TimeSource &source = WallClock()) : m_source(source) {}

    const TimeSample &read();
    // Seconds since the epoch of the last reading (working it out from local time costs a
    // zone lookup).
    qint64 second() const { return m_second; }

private:
    const TimeSource &m_source;
    qint64 m_second = std::numeric_limits<qint64>::min();
    TimeSample m_sample;
};

// The offset in force at the given local instant, daylight saving included.
int ZoneOffsetAt(const QDateTime &local);

// "Www Mmm dd hh:mm:ss yyyy" with English names, whatever the locale.
QString LocalDateTimeText(const QDateTime &local);

struct BeatTick
{
    QString localDateTimeText;
    int localSeconds = 0;
    int offset = 0;
    int utc = 0;
    QString gmtText;
    int beatDaySeconds = 0;  // seconds since the beat day began, at midnight UTC+1
    int beats = 0;
    int hundredths = 0;
    QString clockText;
    QString settingsStatusLine;
    QString clockStatusLine;
};

// One tick's time computation, for local time and the offset in force (seconds to add to reach
// UTC).
BeatTick ComputeBeatTick(const QDateTime &local, int offset);
// The same reading with only the clock text written: what the tray shows while no window shows
// the time texts (the status lines, the local and GMT times stay empty).
BeatTick ComputeBeatReading(const QDateTime &local, int offset);
// The same with the offset as text; a text that does not convert raises ConvertError.
BeatTick ComputeBeatTick(const QDateTime &local, const QString &offsetText);
