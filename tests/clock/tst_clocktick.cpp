// SPDX-License-Identifier: MIT
// The tick on its own: a clock window and a stand-in for the settings window's controls.
#include "builtinart.h"
#include "tickstandin.h"

#include "tests/desktop/desktopstandin.h"
#include "util/tickoraerror.h"
#include "clock/unit3.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

class TestClockTick : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TrayTip.clear();
        m_settings = StandIn();
        m_window = std::make_unique<TForm3>(m_desktop);
        m_window->show();
    }
    void cleanup()
    {
        m_window.reset();
    }

    void publishesTheReadingEverywhere();
    void offsetIsKeptCurrentOnlyOnceLoaded();
    void readingIsRightOnEachSideOfADaylightSavingChange_data();
    void readingIsRightOnEachSideOfADaylightSavingChange();
    void clockSetBackShowsTheEarlierReadingAtOnce();
    void readsTheSettingsAfreshEachTick();
    void bottomTurnsTheTextOnlyWhileTheFlagIsSet();
    void closedClockGoesOnAndShowsACurrentFrameAgain();
    void backgroundIndexChoosesThePicture_data();
    void backgroundIndexChoosesThePicture();
    void closedClockShowsThePictureFileAsItIsNow_data();
    void closedClockShowsThePictureFileAsItIsNow();
    void valueThatDoesNotConvertRaisesAndLeavesTheStateAlone_data();
    void valueThatDoesNotConvertRaisesAndLeavesTheStateAlone();
    void closedClockWakesWhenTheReadingChanges_data();
    void closedClockWakesWhenTheReadingChanges();
    void clockSetOrZoneChangedShowsWithinASecond_data();
    void clockSetOrZoneChangedShowsWithinASecond();
    void shownClockRunsEachFrameAtOnce();
    void closedClockShowsTheLatestReadingTheMomentItIsShown();
    void closedClockTurnsTheTextWhereAShownOneDoes();
    void eachClockKeepsItsOwnBounce();
    void clockViewCarriesTheReadingAtMostOnceASecond();
    void raisesTheClockUnlessAWindowWaitsForAnAnswer_data();
    void raisesTheClockUnlessAWindowWaitsForAnAnswer();
    void raisesTheClockAgainOnceTheWindowCloses();

private:
    // The clock window's own tick, run with the stand-in's values.
    void run() { m_window->tick().run(m_settings, m_settings); }
    int msUntilNextRun() const { return m_window->tick().msUntilNextRun(); }
    QPoint textAt() const { return QPoint(m_window->tick().bounce().x, m_window->tick().bounce().y); }
    void placeText(QPoint at) { m_window->tick().setBounce({at.x(), at.y(), false, false}); }

    // A shown clock window in place of the test's own, ticking on a clock the test sets.
    void windowOn(const SetClock &clock)
    {
        m_window = std::make_unique<TForm3>(m_desktop, clock);
        m_window->show();
    }

    // A closed clock window on a clock the test sets; the start-up load has run.
    void closedClockOn(SetClock &clock)
    {
        clock.zone = QTimeZone("Asia/Kathmandu");
        m_settings.offsetLoaded = true;
        windowOn(clock);
        m_window->close();
    }

    StandIn m_settings;
    DesktopStandIn m_desktop;
    std::unique_ptr<TForm3> m_window;
};

void TestClockTick::publishesTheReadingEverywhere()
{
    run();
    const QString reading = m_window->Label6->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^@\\d{1,3}://\\d{1,2}$")).match(reading).hasMatch(), qPrintable(reading));
    QCOMPARE(TrayTip, reading);
    QCOMPARE(m_settings.trayRefreshes, 1);
    QVERIFY(m_settings.statusLine.endsWith(QStringLiteral("   ") + reading));
    QVERIFY(m_window->StatusBar1->currentMessage().endsWith(QStringLiteral("  ") + reading));
    QCOMPARE(textAt(), QPoint(2, 2));
    QCOMPARE(m_window->frame().size(), QSize(200, 160));
}

void TestClockTick::offsetIsKeptCurrentOnlyOnceLoaded()
{
    m_settings.offset = 12345;
    run();
    QVERIFY(m_settings.offsetsWritten.isEmpty());
    m_settings.offsetLoaded = true;
    run();
    // The zone of this test (Kathmandu, 5:45 east of UTC, no daylight saving).
    QCOMPARE(m_settings.offsetsWritten, QList<int>{-20700});
    run();
    QCOMPARE(m_settings.offsetsWritten.size(), 1);
    const QTime local = QTime::fromString(m_settings.statusLine.mid(11, 8), QStringLiteral("hh:mm:ss"));
    const QTime gmt = QTime::fromString(m_settings.statusLine.mid(31, 8), QStringLiteral("hh:mm:ss"));
    QCOMPARE(gmt, local.addSecs(-20700));
}

void TestClockTick::readingIsRightOnEachSideOfADaylightSavingChange_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("lastSecondBefore");
    QTest::addColumn<int>("offsetBefore");
    QTest::addColumn<QString>("statusBefore");
    QTest::addColumn<int>("offsetAfter");
    QTest::addColumn<QString>("statusAfter");
    auto utc = [](int year, int month, int day, int h, int m, int s) {
        return QDateTime(QDate(year, month, day), QTime(h, m, s), Qt::UTC);
    };
    QTest::newRow("Berlin spring, 02:00 becomes 03:00")
        << QByteArray("Europe/Berlin") << utc(2024, 3, 31, 0, 59, 59)
        << -3600 << "Sun Mar 31 01:59:59 2024   GMT:00:59:59   @83://32"
        << -7200 << "Sun Mar 31 03:00:00 2024   GMT:01:00:00   @83://33";
    QTest::newRow("Berlin autumn, 03:00 becomes 02:00")
        << QByteArray("Europe/Berlin") << utc(2024, 10, 27, 0, 59, 59)
        << -7200 << "Sun Oct 27 02:59:59 2024   GMT:00:59:59   @83://32"
        << -3600 << "Sun Oct 27 02:00:00 2024   GMT:01:00:00   @83://33";
    QTest::newRow("Sydney autumn in April, 03:00 becomes 02:00")
        << QByteArray("Australia/Sydney") << utc(2024, 4, 6, 15, 59, 59)
        << -39600 << "Sun Apr 07 02:59:59 2024   GMT:15:59:59   @708://32"
        << -36000 << "Sun Apr 07 02:00:00 2024   GMT:16:00:00   @708://33";
    QTest::newRow("Sydney spring in October, 02:00 becomes 03:00")
        << QByteArray("Australia/Sydney") << utc(2024, 10, 5, 15, 59, 59)
        << -36000 << "Sun Oct 06 01:59:59 2024   GMT:15:59:59   @708://32"
        << -39600 << "Sun Oct 06 03:00:00 2024   GMT:16:00:00   @708://33";
    QTest::newRow("Santiago autumn, midnight becomes 23:00 of the day before")
        << QByteArray("America/Santiago") << utc(2024, 4, 7, 2, 59, 59)
        << 10800 << "Sat Apr 06 23:59:59 2024   GMT:02:59:59   @166://65"
        << 14400 << "Sat Apr 06 23:00:00 2024   GMT:03:00:00   @166://66";
    QTest::newRow("Santiago spring, midnight becomes 01:00")
        << QByteArray("America/Santiago") << utc(2024, 9, 8, 3, 59, 59)
        << 14400 << "Sat Sep 07 23:59:59 2024   GMT:03:59:59   @208://32"
        << 10800 << "Sun Sep 08 01:00:00 2024   GMT:04:00:00   @208://33";
}

// The start-up load filled in the offset before the change; the tick keeps it current, and the
// reading goes on one second a second while local time jumps.
void TestClockTick::readingIsRightOnEachSideOfADaylightSavingChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, lastSecondBefore);
    QFETCH(int, offsetBefore);
    QFETCH(QString, statusBefore);
    QFETCH(int, offsetAfter);
    QFETCH(QString, statusAfter);
    SetClock clock;
    clock.zone = QTimeZone(zone);
    QVERIFY2(clock.zone.isValid(), zone.constData());
    m_settings.offset = offsetBefore;
    m_settings.offsetLoaded = true;
    windowOn(clock);
    auto reading = [](const QString &status) { return QLatin1Char('@') + status.section(QLatin1Char('@'), -1); };

    clock.now = lastSecondBefore.toMSecsSinceEpoch() + 950;
    run();
    QCOMPARE(m_settings.statusLine, statusBefore);
    QCOMPARE(TrayTip, reading(statusBefore));
    QVERIFY(m_settings.offsetsWritten.isEmpty());

    clock.now += 50;
    run();
    QCOMPARE(m_settings.statusLine, statusAfter);
    QCOMPARE(TrayTip, reading(statusAfter));
    QCOMPARE(m_settings.offsetsWritten, QList<int>{offsetAfter});

    clock.now += 50;
    run();
    QCOMPARE(m_settings.statusLine, statusAfter);
    QCOMPARE(m_settings.offsetsWritten.size(), 1);
}

// A time server's step or a hand correction may set the clock back by any amount: the very next
// tick shows the earlier time everywhere.
void TestClockTick::clockSetBackShowsTheEarlierReadingAtOnce()
{
    SetClock clock;
    clock.zone = QTimeZone::utc();
    m_settings.offsetLoaded = true;
    windowOn(clock);
    const qint64 noon = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();

    clock.now = noon;
    run();
    QCOMPARE(m_settings.statusLine, QStringLiteral("Fri Mar 01 12:00:00 2024   GMT:12:00:00   @541://66"));
    QCOMPARE(TrayTip, QStringLiteral("@541://66"));

    // One second back, then half an hour back.
    clock.now = noon - 1000;
    run();
    QCOMPARE(m_settings.statusLine, QStringLiteral("Fri Mar 01 11:59:59 2024   GMT:11:59:59   @541://65"));
    QCOMPARE(TrayTip, QStringLiteral("@541://65"));
    QCOMPARE(m_window->Label6->text(), QStringLiteral("@541://65"));
    clock.now = noon - 30 * 60 * 1000;
    run();
    QCOMPARE(m_settings.statusLine, QStringLiteral("Fri Mar 01 11:30:00 2024   GMT:11:30:00   @520://83"));
    QCOMPARE(TrayTip, QStringLiteral("@520://83"));
    QCOMPARE(m_window->StatusBar1->currentMessage(), QStringLiteral("   GMT:11:30:00  @520://83"));
}

void TestClockTick::readsTheSettingsAfreshEachTick()
{
    placeText(QPoint(60, 60));
    run();
    const QSize small = m_window->Label6->size();
    QImage frame = m_window->frame();
    QVERIFY(count(frame, Qt::red) > 20);   // text colour 0x0000FF is red
    QVERIFY(count(frame, Qt::blue) > 20);  // border colour 0xFF0000 is blue
    QCOMPARE(frame.pixelColor(5, 150), ArtFile("presk").pixelColor(5, 150));

    m_settings.fontSize = QStringLiteral("30");
    m_settings.border = false;
    m_settings.background = 3;
    run();
    frame = m_window->frame();
    QVERIFY(m_window->Label6->width() > small.width() * 4 / 3);
    QCOMPARE(count(frame, Qt::blue), 0);
    QCOMPARE(frame.pixelColor(5, 150), ArtFile("lumira").pixelColor(5, 150));

    // The picture file named at the moment of the tick, or none: text on white.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bg.bmp"));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(file, "BMP"));
    m_settings.background = 7;
    m_settings.picture = file;
    run();
    QCOMPARE(m_window->frame().pixelColor(5, 5), QColor(Qt::yellow));
    QCOMPARE(m_window->frame().pixelColor(5, 150), QColor(Qt::white));
    // A file that is no Windows bitmap, or none at all: the frame without a background, and
    // no error.
    QVERIFY(picture.save(file, "PNG"));
    run();
    QCOMPARE(m_window->frame().pixelColor(5, 5), QColor(Qt::white));
    m_settings.picture = dir.filePath(QStringLiteral("missing.bmp"));
    run();
    QCOMPARE(m_window->frame().pixelColor(5, 5), QColor(Qt::white));
}

void TestClockTick::bottomTurnsTheTextOnlyWhileTheFlagIsSet()
{
    const int turn = m_window->outerSize().height() - 43;
    int lowest = 0;
    for (int i = 0; i < 120; ++i) {
        run();
        lowest = qMax(lowest, textAt().y() + m_window->Label6->height());
    }
    QVERIFY(lowest <= turn + 4);
    m_settings.lowerLimit = false;
    for (int i = 0; i < 120 && textAt().y() < 200; ++i)
        run();
    QVERIFY(textAt().y() >= 200);
}

// Closed to the tray, the clock goes on (text motion, tip, status lines); shown again, its
// first frame has the text where the motion has taken it meanwhile.
void TestClockTick::closedClockGoesOnAndShowsACurrentFrameAgain()
{
    m_settings.border = false;
    run();
    m_window->close();
    QCOMPARE(textAt(), QPoint(2, 2));
    for (int i = 0; i < 30; ++i)
        run();
    QCOMPARE(textAt(), QPoint(62, 62));
    QCOMPARE(TrayTip, m_window->Label6->text());
    QVERIFY(m_settings.statusLine.endsWith(QStringLiteral("   ") + TrayTip));
    QVERIFY(m_window->StatusBar1->currentMessage().endsWith(QStringLiteral("  ") + TrayTip));

    m_window->show();
    run();
    const QImage frame = m_window->frame();
    auto textRows = [&frame](int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < frame.width(); ++x)
                n += frame.pixelColor(x, y) == Qt::red;
        return n;
    };
    QCOMPARE(textRows(0, 40), 0);
    QVERIFY(textRows(64, 110) > 20);
    // Above the text, the picture the clock had before it was closed.
    const QRect aboveText(0, 0, 200, 40);
    QCOMPARE(frame.copy(aboveText).convertToFormat(QImage::Format_RGB32), ArtFile("presk").copy(aboveText));
}

void TestClockTick::backgroundIndexChoosesThePicture_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("picture");
    QTest::newRow("nothing selected draws the first") << -1 << "presk";
    QTest::newRow("Presk") << 0 << "presk";
    QTest::newRow("Dorell") << 1 << "dorell";
    QTest::newRow("Haskin") << 2 << "haskin";
    QTest::newRow("Lumira") << 3 << "lumira";
    QTest::newRow("Nestra") << 4 << "nestra";
    QTest::newRow("Torvik") << 5 << "torvik";
    QTest::newRow("Ulvo, the seventh") << 6 << "ulvo";
    QTest::newRow("past the list draws the first") << 8 << "presk";
}

void TestClockTick::backgroundIndexChoosesThePicture()
{
    QFETCH(int, index);
    QFETCH(QString, picture);
    m_settings.background = index;
    run();
    // The text stands at the top left; the lower half of the frame is the picture alone.
    const QImage frame = m_window->frame();
    const QImage expected = ArtFile(picture);
    const QRect lower(0, 80, 200, 80);
    QCOMPARE(frame.copy(lower).convertToFormat(QImage::Format_RGB32),
             expected.copy(lower).convertToFormat(QImage::Format_RGB32));
}

void TestClockTick::closedClockShowsThePictureFileAsItIsNow_data()
{
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::newRow("file changed meanwhile") << true;
    QTest::newRow("file unchanged") << false;
}

// The picture file is let go while the window is closed: the first frame after showing it again
// has the file as it is then, whether it changed in between or not.
void TestClockTick::closedClockShowsThePictureFileAsItIsNow()
{
    QFETCH(bool, changedMeanwhile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("background.bmp"));
    auto paint = [&path](QColor colour) {
        QImage picture(201, 161, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(picture.save(path, "BMP"));
    };
    paint(Qt::green);
    m_settings.background = 7;
    m_settings.picture = path;
    run();
    QCOMPARE(m_window->frame().pixelColor(150, 5), QColor(Qt::green));

    m_window->close();
    run();
    if (changedMeanwhile) {
        QTest::qWait(20); // a later modification time, whatever the file system's resolution
        paint(Qt::blue);
    }
    run();
    m_window->show();
    run();
    QCOMPARE(m_window->frame().pixelColor(150, 5), QColor(changedMeanwhile ? Qt::blue : Qt::green));
}

void TestClockTick::valueThatDoesNotConvertRaisesAndLeavesTheStateAlone_data()
{
    QTest::addColumn<QString>("fontSize");
    QTest::newRow("font size abc") << "abc";
    QTest::newRow("font size 12pt") << "12pt";
    QTest::newRow("font size empty") << "";
}

void TestClockTick::valueThatDoesNotConvertRaisesAndLeavesTheStateAlone()
{
    QFETCH(QString, fontSize);
    m_settings.fontSize = fontSize;
    QVERIFY_THROWS_EXCEPTION(TickoraError, run());
    QCOMPARE(textAt(), QPoint(0, 0));
    QVERIFY(TrayTip.isEmpty());
    // Mended, the next tick runs as usual.
    m_settings.fontSize = QStringLiteral("20");
    run();
    QCOMPARE(textAt(), QPoint(2, 2));
}

void TestClockTick::closedClockWakesWhenTheReadingChanges_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<int>("wait");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    auto utc = [](int h, int m, int s, int ms) { return QDateTime(QDate(2024, 3, 5), QTime(h, m, s, ms), Qt::UTC); };
    QTest::newRow("a third into the second") << utc(12, 0, 0, 300) << 702 << "@541://66" << "@541://67";
    QTest::newRow("a millisecond before the turn") << utc(12, 0, 0, 999) << 3 << "@541://66" << "@541://67";
    QTest::newRow("on the turn") << utc(12, 0, 1, 0) << 1002 << "@541://67" << "@541://68";
    QTest::newRow("the hundredths move on by two") << utc(12, 0, 2, 500) << 502 << "@541://68" << "@541://70";
    QTest::newRow("the beat day begins") << utc(22, 59, 59, 500) << 502 << "@999://98" << "@0://0";
    QTest::newRow("before 1970, an instant below zero")
        << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 300), Qt::UTC) << 702 << "@41://65" << "@41://66";
}

// Closed to the tray, the tick sleeps until the reading changes: woken just past the turn it
// finds the new reading, and nothing would have changed had it woken a little earlier.
void TestClockTick::closedClockWakesWhenTheReadingChanges()
{
    QFETCH(QDateTime, at);
    QFETCH(int, wait);
    QFETCH(QString, before);
    QFETCH(QString, after);
    SetClock clock;
    closedClockOn(clock);
    clock.now = at.toMSecsSinceEpoch();
    run();
    QCOMPARE(TrayTip, before);
    QCOMPARE(msUntilNextRun(), wait);

    // A millisecond before the turn (the wake comes 2 ms past it).
    clock.now = at.toMSecsSinceEpoch() + wait - 3;
    run();
    QCOMPARE(TrayTip, before);
    clock.now = at.toMSecsSinceEpoch() + wait;
    run();
    QCOMPARE(TrayTip, after);
    QVERIFY(m_settings.statusLine.endsWith(QStringLiteral("   ") + after));
}

void TestClockTick::clockSetOrZoneChangedShowsWithinASecond_data()
{
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<QStringList>("statusLines");
    const QByteArray kathmandu("Asia/Kathmandu");
    QTest::newRow("set forward an hour") << qint64(3600000) << kathmandu << QList<int>{1000, 1000}
        << QStringList{"Tue Mar 05 18:45:01 2024   GMT:13:00:01   @583://34",
                       "Tue Mar 05 18:45:02 2024   GMT:13:00:02   @583://35"};
    QTest::newRow("set back an hour") << qint64(-3600000) << kathmandu << QList<int>{1000, 1000}
        << QStringList{"Tue Mar 05 16:45:01 2024   GMT:11:00:01   @500://1",
                       "Tue Mar 05 16:45:02 2024   GMT:11:00:02   @500://2"};
    QTest::newRow("set back half a second, into the same second") << qint64(-500) << kathmandu
        << QList<int>{500, 1000}
        << QStringList{"Tue Mar 05 17:45:00 2024   GMT:12:00:00   @541://66",
                       "Tue Mar 05 17:45:01 2024   GMT:12:00:01   @541://67"};
    QTest::newRow("set back two days") << qint64(-2 * 86400000) << kathmandu << QList<int>{1000, 1000}
        << QStringList{"Sun Mar 03 17:45:01 2024   GMT:12:00:01   @541://67",
                       "Sun Mar 03 17:45:02 2024   GMT:12:00:02   @541://68"};
    QTest::newRow("zone changed to Berlin") << qint64(0) << QByteArray("Europe/Berlin") << QList<int>{1000, 1000}
        << QStringList{"Tue Mar 05 13:00:01 2024   GMT:12:00:01   @541://67",
                       "Tue Mar 05 13:00:02 2024   GMT:12:00:02   @541://68"};
}

// The clock is set, or the zone changed, while the tick sleeps in the tray: the tick wakes when
// it meant to, shows the time as it is then, and from there wakes on the new clock's seconds.
void TestClockTick::clockSetOrZoneChangedShowsWithinASecond()
{
    QFETCH(qint64, step);
    QFETCH(QByteArray, zone);
    QFETCH(QList<int>, waits);
    QFETCH(QStringList, statusLines);
    SetClock clock;
    closedClockOn(clock);
    clock.now = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 300), Qt::UTC).toMSecsSinceEpoch();
    run();
    QCOMPARE(m_settings.statusLine, QStringLiteral("Tue Mar 05 17:45:00 2024   GMT:12:00:00   @541://66"));
    const int firstWait = msUntilNextRun();
    QCOMPARE(firstWait, 702);

    // Four hundred milliseconds into the sleep; the timer goes on by its own clock and fires
    // when it was set to.
    clock.now += 400 + step;
    clock.zone = QTimeZone(zone);
    int wait = firstWait - 400;
    QList<int> seenWaits;
    QStringList seenLines;
    for (int i = 0; i < 2; ++i) {
        clock.now += wait;
        run();
        seenLines << m_settings.statusLine;
        wait = msUntilNextRun();
        seenWaits << wait;
    }
    QCOMPARE(seenLines, statusLines);
    QCOMPARE(TrayTip, statusLines.last().section(QLatin1Char(' '), -1));
    QCOMPARE(seenWaits, waits);
}

// Shown, the clock draws a frame every 50 ms whatever the time; closed, it sleeps; shown again,
// the very next wait is a frame's.
void TestClockTick::shownClockRunsEachFrameAtOnce()
{
    SetClock clock;
    clock.zone = QTimeZone("Asia/Kathmandu");
    m_settings.offsetLoaded = true;
    windowOn(clock);
    clock.now = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 300), Qt::UTC).toMSecsSinceEpoch();
    for (int i = 0; i < 30; ++i) {
        run();
        QCOMPARE(msUntilNextRun(), 50);
        clock.now += 50;
    }
    m_window->close();
    run();
    QCOMPARE(msUntilNextRun(), 202);
    m_window->show();
    QCOMPARE(msUntilNextRun(), 50);
    run();
    QVERIFY(!m_window->frame().isNull());
    QCOMPARE(msUntilNextRun(), 50);
}

// Closed, the clock writes nothing the window shows (label, status line, the name a screen reader
// hears); shown, all of them hold the latest reading at once, before the next tick.
void TestClockTick::closedClockShowsTheLatestReadingTheMomentItIsShown()
{
    SetClock clock;
    closedClockOn(clock);
    clock.now = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 300), Qt::UTC).toMSecsSinceEpoch();
    run();
    clock.now += 1000;
    run();
    clock.now += 1000;
    run();
    QCOMPARE(TrayTip, QStringLiteral("@541://68"));
    QVERIFY(m_window->StatusBar1->currentMessage().isEmpty());
    QVERIFY(m_window->view()->accessibleName().isEmpty());

    m_window->show();
    QCOMPARE(m_window->Label6->text(), QStringLiteral("@541://68"));
    QCOMPARE(m_window->Label6->size(), m_window->Label6->sizeHint());
    QCOMPARE(m_window->StatusBar1->currentMessage(), QStringLiteral("   GMT:12:00:02  @541://68"));
    QCOMPARE(m_window->view()->accessibleName(), QStringLiteral("@541://68"));
    QCOMPARE(m_settings.statusLine, QStringLiteral("Tue Mar 05 17:45:02 2024   GMT:12:00:02   @541://68"));
}

// A closed clock lays its label out only near the right edge; the text turns exactly where it
// would have turned in a shown clock, through beats and hundredths of one and of two digits.
void TestClockTick::closedClockTurnsTheTextWhereAShownOneDoes()
{
    SetClock clock;
    clock.zone = QTimeZone("Asia/Kathmandu");
    clock.now = QDateTime(QDate(2024, 3, 5), QTime(23, 0, 0), Qt::UTC).toMSecsSinceEpoch();
    m_settings.fontSize = QStringLiteral("30");
    windowOn(clock);
    // Shown once, as the program's clock is before it is closed: its frame is known.
    TForm3 closed(m_desktop, clock);
    closed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&closed));
    QCOMPARE(closed.outerSize(), m_window->outerSize());
    closed.close();
    int turns = 0;
    bool wasLeft = false;
    for (int i = 0; i < 400; ++i) {
        clock.now += 1000;
        run();
        closed.tick().run(m_settings, m_settings);
        const BounceState shown = m_window->tick().bounce();
        const BounceState hidden = closed.tick().bounce();
        QCOMPARE(QPoint(hidden.x, hidden.y), QPoint(shown.x, shown.y));
        QCOMPARE(hidden.moveLeft, shown.moveLeft);
        QCOMPARE(hidden.moveUp, shown.moveUp);
        turns += shown.moveLeft && !wasLeft;
        wasLeft = shown.moveLeft;
    }
    QVERIFY(!closed.isVisible());
    // The right edge was reached again and again.
    QVERIFY(turns >= 5);
}

// Each clock window has a tick of its own, and its text moves on only with its own ticks.
void TestClockTick::eachClockKeepsItsOwnBounce()
{
    TForm3 other(m_desktop);
    other.show();
    for (int i = 0; i < 30; ++i)
        run();
    other.tick().run(m_settings, m_settings);
    QCOMPARE(textAt(), QPoint(60, 60));
    QCOMPARE(QPoint(other.tick().bounce().x, other.tick().bounce().y), QPoint(2, 2));
}

// What a screen reader hears of the clock: its view is named after the reading, anew only when
// the reading changes, not on each of the twenty ticks a second.
void TestClockTick::clockViewCarriesTheReadingAtMostOnceASecond()
{
    SetClock clock;
    clock.zone = QTimeZone("Asia/Kathmandu");
    m_settings.offsetLoaded = true;
    windowOn(clock);
    clock.now = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 300), Qt::UTC).toMSecsSinceEpoch();
    QStringList heard;
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(m_window->view());
    QVERIFY(view);
    for (int i = 0; i < 40; ++i) {
        run();
        const QString name = view->text(QAccessible::Name);
        QCOMPARE(name, m_window->Label6->text());
        if (heard.isEmpty() || heard.last() != name)
            heard << name;
        clock.now += 50;
    }
    // Two seconds of frames: three readings.
    QCOMPARE(heard, QStringList({"@541://66", "@541://67", "@541://68"}));
}

enum class Beside { Nothing, WindowThatWaitsForNothing, WindowThatWaitsForAnAnswer };
Q_DECLARE_METATYPE(Beside)

// The clock stays on top of every window but the program's own that wait for an answer (its
// dialogs, the about window, the error box): they stand in the clock's layer, where a raise on
// every tick would cover them.
void TestClockTick::raisesTheClockUnlessAWindowWaitsForAnAnswer_data()
{
    QTest::addColumn<bool>("stayOnTop");
    QTest::addColumn<bool>("clockShown");
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<int>("raises");
    QTest::newRow("stay on top: raised on every tick") << true << true << Beside::Nothing << 3;
    QTest::newRow("stay on top switched off") << false << true << Beside::Nothing << 0;
    QTest::newRow("clock closed") << true << false << Beside::Nothing << 0;
    QTest::newRow("beside a window that waits for nothing (the settings)")
        << true << true << Beside::WindowThatWaitsForNothing << 3;
    QTest::newRow("beside a dialog that waits for an answer") << true << true << Beside::WindowThatWaitsForAnAnswer << 0;
    QTest::newRow("switched off, beside a dialog") << false << true << Beside::WindowThatWaitsForAnAnswer << 0;
}

void TestClockTick::raisesTheClockUnlessAWindowWaitsForAnAnswer()
{
    QFETCH(bool, stayOnTop);
    QFETCH(bool, clockShown);
    QFETCH(Beside, beside);
    QFETCH(int, raises);
    m_settings.onTop = stayOnTop;
    m_window->setVisible(clockShown);
    QDialog other;
    if (beside == Beside::WindowThatWaitsForAnAnswer)
        other.setWindowModality(Qt::ApplicationModal);
    if (beside != Beside::Nothing) {
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
    }
    RaiseCounter counter(m_window.get());
    for (int i = 0; i < 3; ++i)
        run();
    QCOMPARE(counter.raises, raises);
}

// The error box of a failed tick opens while the clock ticks on; once it is answered, the very
// next tick raises the clock again.
void TestClockTick::raisesTheClockAgainOnceTheWindowCloses()
{
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    RaiseCounter counter(m_window.get());
    run();
    run();
    QCOMPARE(counter.raises, 0);
    box.accept();
    run();
    QCOMPARE(counter.raises, 1);
}

QTEST_MAIN(TestClockTick)
#include "tst_clocktick.moc"
