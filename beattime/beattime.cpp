// SPDX-License-Identifier: MIT
// Beat time: the local date-time text, UTC seconds, seconds of the beat day and the beat reading.
#include "beattime.h"
#include "util/dop1.h"

using Dop1::Modulo;

namespace {

class SystemClock : public TimeSource
{
public:
    qint64 currentMSecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
    QDateTime localTimeAt(qint64 msecsSinceEpoch) const override
    {
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    }
};

TimeSample sampleAt(const TimeSource &source, qint64 msecsSinceEpoch)
{
    TimeSample sample;
    sample.local = source.localTimeAt(msecsSinceEpoch);
    sample.zoneOffset = ZoneOffsetAt(sample.local);
    return sample;
}

} // namespace

const TimeSource &WallClock()
{
    // Built on the first call and kept until the program ends, so a reader may hold the returned
    // reference.
    static const SystemClock clock;
    return clock;
}

TimeSample SampleClock(const TimeSource &source)
{
    return sampleAt(source, source.currentMSecsSinceEpoch());
}

const TimeSample &ClockReader::read()
{
    const qint64 ms = m_source.currentMSecsSinceEpoch();
    // Rounds down on both sides of the epoch: -1 ms gives (-1 - 999) / 1000 = -1, where plain
    // division would give 0 and merge two seconds into one.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != m_second) {
        // Uses the instant already read, so the stored sample and its second can't come from
        // different readings.
        m_sample = sampleAt(m_source, ms);
        m_second = second;
    }
    return m_sample;
}

int ZoneOffsetAt(const QDateTime &local)
{
    // Qt counts east of Greenwich as positive, hence the sign change.
    return -local.offsetFromUtc();
}

QString LocalDateTimeText(const QDateTime &local)
{
    // Monday comes first because Qt numbers weekdays from 1 for Monday; the lookups subtract one.
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = local.date();
    const QTime time = local.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7")
        .arg(QLatin1String(days[date.dayOfWeek() - 1]), QLatin1String(months[date.month() - 1]),
             two(date.day()), two(time.hour()), two(time.minute()), two(time.second()))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

BeatTick ComputeBeatTick(const QDateTime &local, const QString &offsetText)
{
    return ComputeBeatTick(local, Dop1::TextToInt(offsetText));
}

BeatTick ComputeBeatTick(const QDateTime &local, int offset)
{
    BeatTick t;
    t.localDateTimeText = LocalDateTimeText(local);
    // Relies on the fixed-width text: "Mon Jan 02 " takes 11 characters, and the time takes the
    // next 8.
    t.localSeconds = Dop1::TimeToSeconds(t.localDateTimeText.mid(11, 8));
    t.offset = offset;
    // 64-bit on the way: a hand-edited offset near the 32-bit limits must not overflow.
    t.utc = int(qBound(qint64(INT_MIN), qint64(t.localSeconds) + t.offset, qint64(INT_MAX)));
    t.gmtText = Dop1::SecondsToTime(t.utc);
    t.beatDaySeconds = int(Modulo(int((qint64(t.utc) + 3600) % 86400), 86400));
    // Just after local midnight east of UTC+1 the sum is negative: 00:30 at UTC+2 gives 1800 -
    // 7200 + 3600 = -1800, which becomes 84600 here.
    if (t.beatDaySeconds < 0)
        t.beatDaySeconds += 86400;
    t.beats = t.beatDaySeconds * 1000 / 86400;
    // Dividing by 864 counts hundredths of a beat since the beat day began: 84600 gives 97916, so
    // 16 remains beside 979 beats. The product stays below 86400000, within an int.
    t.hundredths = Modulo(t.beatDaySeconds * 1000 / 864, 100);
    const QString reading = QString::number(t.beats) + QStringLiteral("://") + QString::number(t.hundredths);
    t.clockText = QLatin1Char('@') + reading;
    t.settingsStatusLine = t.localDateTimeText + QStringLiteral("   GMT:") + t.gmtText + QStringLiteral("   @") + reading;
    t.clockStatusLine = QStringLiteral("   GMT:") + t.gmtText + QStringLiteral("  @") + reading;
    return t;
}
