// SPDX-License-Identifier: MIT
// Beat time: the reading and texts of one tick, the date-time text and the zone offset.
#include "beattime/beattime.h"
#include "util/dop1.h"
#include "util/tickoraerror.h"

#include <QLocale>
#include <QTimeZone>
#include <QtTest>

// Checks beat readings against fixed numbers: local seconds of the day plus the offset give UTC,
// an hour more gives the second of the beat day, and 86.4 of those seconds make one beat, with
// fractions cut off. The tick takes the offset as text and the tray's reading takes it as a
// number, and both must agree. Zone offsets are tested alone, then fed into the tick around
// daylight saving changes, where the beat must run on evenly.
class TestBeatTime : public QObject
{
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void statusLines();
    void badOffsetRaises();
    void localDateTimeText_data();
    void localDateTimeText();
    void zoneOffset_data();
    void zoneOffset();
    void beatsAreContinuousAcrossDaylightSavingChanges_data();
    void beatsAreContinuousAcrossDaylightSavingChanges();
};

// The date is a Friday, which the status line and date text cases expect to read back.
static QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(1999, 3, 5), QTime(h, m, s));
}

void TestBeatTime::reading_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("gmt");
    QTest::addColumn<int>("beatDaySeconds");
    QTest::addColumn<int>("beats");
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<QString>("clock");

    // 12:00 UTC is 13:00 in the beat day, 46800 seconds; divided by 86.4 that is 541.666, cut to
    // 541 and 66.
    QTest::newRow("UTC noon") << at(12, 0, 0) << "0" << "12:00:00" << 46800 << 541 << 66 << "@541://66";
    QTest::newRow("beat day 00:07:12 has no leading zeros") << at(23, 7, 12) << "0" << "23:07:12" << 432 << 5 << 0 << "@5://0";
    // 86399 / 86.4 is 999.988: rounding would show 99 hundredths, cutting gives 98.
    QTest::newRow("last hundredth of the day") << at(22, 59, 59) << "0" << "22:59:59" << 86399 << 999 << 98 << "@999://98";
    QTest::newRow("UTC 23:00 starts the beat day") << at(23, 0, 0) << "0" << "23:00:00" << 0 << 0 << 0 << "@0://0";
    // 1800 - 7200 is -5400, which must wrap to 81000 (22:30:00) and not stay negative; the added
    // hour makes 84600.
    QTest::newRow("east of UTC+1 wraps to previous day") << at(0, 30, 0) << "-7200" << "22:30:00" << 84600 << 979 << 16 << "@979://16";
    // 72000 + 18000 passes midnight and leaves 3600, so the beat day stands at 7200.
    QTest::newRow("west of Greenwich wraps to next day") << at(20, 0, 0) << "18000" << "01:00:00" << 7200 << 83 << 33 << "@83://33";
    QTest::newRow("central Europe in winter") << at(6, 29, 23) << "-3600" << "05:29:23" << 23363 << 270 << 40 << "@270://40";
    // Read as a signed 32-bit number this is -3600, so the row expects the same reading as the one
    // before it.
    QTest::newRow("offset in hex") << at(6, 29, 23) << "$FFFFF1F0" << "05:29:23" << 23363 << 270 << 40 << "@270://40";
    // A hand-edited offset at the 32-bit limit: UTC seconds stop at the largest integer.
    QTest::newRow("offset at the 32-bit limit is clamped") << at(23, 59, 59) << "2147483647" << "03:14:07" << 15247
                                                           << 176 << 46 << "@176://46";
}

void TestBeatTime::reading()
{
    QFETCH(QDateTime, local);
    QFETCH(QString, offset);
    QFETCH(QString, gmt);
    QFETCH(int, beatDaySeconds);
    QFETCH(int, beats);
    QFETCH(int, hundredths);
    QFETCH(QString, clock);
    const BeatTick t = ComputeBeatTick(local, offset);
    QCOMPARE(t.gmtText, gmt);
    QCOMPARE(t.beatDaySeconds, beatDaySeconds);
    QCOMPARE(t.beats, beats);
    QCOMPARE(t.hundredths, hundredths);
    QCOMPARE(t.clockText, clock);

    // The tray's reading, without the time texts, is the same reading.
    const BeatTick tray = ComputeBeatReading(local, Dop1::TextToInt(offset));
    QCOMPARE(tray.beatDaySeconds, beatDaySeconds);
    QCOMPARE(tray.clockText, clock);
    QVERIFY(tray.settingsStatusLine.isEmpty());
}

void TestBeatTime::statusLines()
{
    const BeatTick t = ComputeBeatTick(at(6, 29, 23), QStringLiteral("-3600"));
    QCOMPARE(t.localDateTimeText, QStringLiteral("Fri Mar 05 06:29:23 1999"));
    QCOMPARE(t.settingsStatusLine, QStringLiteral("Fri Mar 05 06:29:23 1999   GMT:05:29:23   @270://40"));
    // Not the settings line with the date cut off: here two blanks stand before the beats, there
    // three.
    QCOMPARE(t.clockStatusLine, QStringLiteral("   GMT:05:29:23  @270://40"));
}

void TestBeatTime::badOffsetRaises()
{
    QVERIFY_THROWS_EXCEPTION(ConvertError, ComputeBeatTick(at(1, 0, 0), QStringLiteral("abc")));
    // A hand-made offset at the edge of the range must not overflow.
    const BeatTick t = ComputeBeatTick(at(23, 59, 59), QStringLiteral("2147483647"));
    // A sum that overflowed to a negative number would show here as a second outside the day.
    QVERIFY(t.beatDaySeconds >= 0 && t.beatDaySeconds < 86400);
    QVERIFY(t.beats >= 0 && t.beats <= 999);
}

void TestBeatTime::localDateTimeText_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("text");
    QTest::newRow("a Friday in March, day padded with zero") << at(6, 29, 23) << "Fri Mar 05 06:29:23 1999";
    QTest::newRow("Sunday, December") << QDateTime(QDate(2026, 12, 13), QTime(23, 5, 9)) << "Sun Dec 13 23:05:09 2026";
    QTest::newRow("Monday, January") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << "Mon Jan 01 00:00:00 2024";
}

void TestBeatTime::localDateTimeText()
{
    QFETCH(QDateTime, local);
    QFETCH(QString, text);
    // The names are English in every locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString result = LocalDateTimeText(local);
    // Set back before the comparisons: a failing one leaves the function at once, and German would
    // stay the default for the tests that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(result, text);
    // The padded day keeps the length fixed, so the time can be cut out at position 11.
    QCOMPARE(result.size(), 24);
    QCOMPARE(result.mid(11, 8), local.time().toString(QStringLiteral("hh:mm:ss")));
}

void TestBeatTime::zoneOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<int>("offset");
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    // The offset is what must be added to local time to reach UTC, so zones east of Greenwich are
    // negative: UTC+1 gives -3600.
    QTest::newRow("Berlin winter") << QByteArray("Europe/Berlin") << winter << -3600;
    QTest::newRow("Berlin summer") << QByteArray("Europe/Berlin") << summer << -7200;
    QTest::newRow("New York winter") << QByteArray("America/New_York") << winter << 18000;
    QTest::newRow("New York summer") << QByteArray("America/New_York") << summer << 14400;
    // January is summer in the south: UTC+11 gives -39600, and standard time, UTC+10:30, gives
    // -37800.
    QTest::newRow("Lord Howe, 30 minutes of daylight saving") << QByteArray("Australia/Lord_Howe") << winter << -39600;
    QTest::newRow("Lord Howe standard time") << QByteArray("Australia/Lord_Howe") << summer << -37800;
    QTest::newRow("Troll, 2 hours of daylight saving") << QByteArray("Antarctica/Troll") << summer << -7200;
    QTest::newRow("Troll standard time") << QByteArray("Antarctica/Troll") << winter << 0;
    QTest::newRow("Dublin, negative daylight saving, winter") << QByteArray("Europe/Dublin") << winter << 0;
    QTest::newRow("Dublin summer") << QByteArray("Europe/Dublin") << summer << -3600;
    QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu") << summer << -20700;
}

void TestBeatTime::zoneOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, utc);
    QFETCH(int, offset);
    const QTimeZone tz(zone);
    // A zone the system's database lacks fails here by name, not later as a wrong offset.
    QVERIFY2(tz.isValid(), zone.constData());
    QCOMPARE(ZoneOffsetAt(utc.toTimeZone(tz)), offset);
}

void TestBeatTime::beatsAreContinuousAcrossDaylightSavingChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("change");
    QTest::addColumn<int>("beatDaySecondsAtChange");
    // 01:00 UTC plus one hour is 7200 in spring and autumn alike, since the beat day does not
    // follow local time.
    QTest::newRow("Berlin spring") << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC) << 7200;
    QTest::newRow("Berlin autumn") << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC) << 7200;
    QTest::newRow("Lord Howe") << QByteArray("Australia/Lord_Howe") << QDateTime(QDate(2024, 4, 6), QTime(15, 0), Qt::UTC) << 57600;
    QTest::newRow("Troll") << QByteArray("Antarctica/Troll") << QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC) << 7200;
}

void TestBeatTime::beatsAreContinuousAcrossDaylightSavingChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, change);
    QFETCH(int, beatDaySecondsAtChange);
    const QTimeZone tz(zone);
    // Each reading pairs local time with the offset in force at that instant; the beat then
    // follows UTC straight through the change, one second a second.
    for (int delta : {-86, -1, 0, 1, 86}) {
        const QDateTime instant = change.addSecs(delta);
        const QDateTime local = instant.toTimeZone(tz);
        // The offset comes from the same instant as the local time. In Berlin's autumn 02:59:59
        // with -7200 is followed by 02:00:00 with -3600, giving 7199 and then 7200; one offset for
        // both would make the beat jump by an hour.
        const BeatTick t = ComputeBeatTick(local, QString::number(ZoneOffsetAt(local)));
        QCOMPARE(t.beatDaySeconds, beatDaySecondsAtChange + delta);
        QCOMPARE(t.gmtText, instant.time().toString(QStringLiteral("hh:mm:ss")));
    }
}

QTEST_GUILESS_MAIN(TestBeatTime)
#include "tst_beattime.moc"
