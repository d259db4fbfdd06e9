// SPDX-License-Identifier: MIT
// The settings window's timers: the tick as the window runs it (what it reads from the window's
// controls, where it writes back, errors shown once, the timer off meanwhile) and, with both
// windows hidden, only the tick's timer running, set for the reading's change. What the tick
// makes of its inputs is tested on its own, with a stand-in, in tests/clock/tst_clocktick.
#include "builtinart.h"
#include "formsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

#include "settings/colorpanel.h"

class TestTimerHandlers : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_f = std::make_unique<FormsFixture>();
        // Frames are drawn for a clock window that is shown.
        m_f->form3->show();
    }
    void cleanup() { m_f.reset(); }

    void publishesTheReading();
    void settingsStatusLineIsCurrentTheMomentTheWindowShows();
    void offsetStaysZeroUntilTheLoadThenFollowsTheClock();
    void labelFollowsFontSize();
    void framePixels_data();
    void framePixels();
    void borderSwitch();
    void errorIsShownOnceAndTheClockGoesOn();
    void waitingEventsRunInsideTheTickWithTheTimerOff();
    void onlyTheTickWakesWhileNothingIsShown();
    void showingTheClockCutsTheTicksSleepShort();

private:
    QStringList runningTimers() const
    {
        QStringList running;
        for (QObject *owner : {static_cast<QObject *>(m_f->form1.get()), static_cast<QObject *>(m_f->form3.get())}) {
            const QList<QTimer *> timers = owner->findChildren<QTimer *>();
            for (const QTimer *timer : timers) {
                if (timer->isActive())
                    running << timer->objectName() + QLatin1Char('/') + timer->parent()->metaObject()->className();
            }
        }
        return running;
    }

    QImage tick()
    {
        m_f->form1->Timer2Timer();
        return m_f->form3->frame();
    }
    std::unique_ptr<FormsFixture> m_f;
};

void TestTimerHandlers::publishesTheReading()
{
    // Both windows shown: the reading reaches every place that shows it.
    m_f->passFirstPaint();
    m_f->form1->show();
    m_f->form3->show();
    tick();
    QLabel *label = m_f->form3->Label6;
    const QRegularExpression clock(QStringLiteral("^@(\\d{1,3})://(\\d{1,2})$"));
    const QRegularExpressionMatch m = clock.match(label->text());
    QVERIFY2(m.hasMatch(), qPrintable(label->text()));
    QVERIFY(m.captured(1).toInt() <= 999);
    QCOMPARE(TrayTip, label->text());
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() > 40 && label->height() > 15);

    const QString settingsLine = m_f->form1->StatusBar1->currentMessage();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\w{3} \\w{3} \\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}   GMT:\\d\\d:\\d\\d:\\d\\d   @"))
                 .match(settingsLine).hasMatch(), qPrintable(settingsLine));
    QVERIFY(settingsLine.endsWith(QStringLiteral("   ") + label->text()));
    const QString clockLine = m_f->form3->StatusBar1->currentMessage();
    QVERIFY(clockLine.startsWith(QStringLiteral("   GMT:")));
    QVERIFY(clockLine.endsWith(QStringLiteral("  ") + label->text()));
    QVERIFY(m_f->form1->Timer2->isActive());
}

// Nobody sees the status line of a hidden settings window: it is written as the window shows.
void TestTimerHandlers::settingsStatusLineIsCurrentTheMomentTheWindowShows()
{
    m_f->passFirstPaint();
    tick();
    QVERIFY(!TrayTip.isEmpty());
    QVERIFY(m_f->form1->StatusBar1->currentMessage().isEmpty());
    m_f->form1->show();
    QVERIFY(m_f->form1->StatusBar1->currentMessage().endsWith(QStringLiteral("   ") + TrayTip));
}

void TestTimerHandlers::offsetStaysZeroUntilTheLoadThenFollowsTheClock()
{
    tick();
    QCOMPARE(m_f->form1->zoneOffset(), 0);
    QCOMPARE(m_f->form1->Edit1->text(), QStringLiteral("0"));
    m_f->form1->Timer1Timer();
    // Kathmandu is 5:45 east of UTC all year; the hidden field shows the offset the window keeps.
    QCOMPARE(m_f->form1->zoneOffset(), -20700);
    QCOMPARE(m_f->form1->Edit1->text(), QStringLiteral("-20700"));
    m_f->form1->setZoneOffset(12345);
    QCOMPARE(m_f->form1->Edit1->text(), QStringLiteral("12345"));
    tick();
    QCOMPARE(m_f->form1->zoneOffset(), -20700);
    QCOMPARE(m_f->form1->Edit1->text(), QStringLiteral("-20700"));
    const QString line = m_f->form1->StatusBar1->currentMessage();
    const QTime local = QTime::fromString(line.mid(11, 8), QStringLiteral("hh:mm:ss"));
    const QTime gmt = QTime::fromString(line.mid(31, 8), QStringLiteral("hh:mm:ss"));
    QCOMPARE(gmt, local.addSecs(-20700));
}

void TestTimerHandlers::labelFollowsFontSize()
{
    tick();
    const QSize small = m_f->form3->Label6->size();
    m_f->form1->Edit2->setText(QStringLiteral("30"));
    tick();
    const QSize large = m_f->form3->Label6->size();
    QVERIFY(large.width() > small.width() * 3 / 2);
    QVERIFY(large.height() > small.height());
}

void TestTimerHandlers::framePixels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expectedPicture");  // none: the 10 x 10 file
    QTest::newRow("no selection draws the first picture") << -1 << "presk";
    QTest::newRow("fourth picture") << 3 << "lumira";
    QTest::newRow("picture file") << 7 << QString();
}

void TestTimerHandlers::framePixels()
{
    QFETCH(int, index);
    QFETCH(QString, expectedPicture);
    const QString file = m_f->dir.filePath(QStringLiteral("tile.bmp"));
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(QColor(10, 200, 30));
    QVERIFY(tile.save(file, "BMP"));
    m_f->form1->Memo1->setText(file);
    m_f->form1->ComboBox1->setCurrentIndex(index);
    m_f->form1->Panel2->setColor(0x0000FF);
    m_f->form1->Panel3->setColor(0xFF0000);
    m_f->form3->tick().setBounce({80, 80, false, false});

    const QImage frame = tick();
    QCOMPARE(frame.size(), QSize(200, 160));  // the view: the window, frame and status bar left out
    for (const QPoint p : {QPoint(5, 5), QPoint(150, 20), QPoint(30, 150)}) {
        QColor expected = Qt::white;
        if (!expectedPicture.isNull())
            expected = ArtFile(expectedPicture).pixelColor(p);
        else if (p.x() < 10 && p.y() < 10)
            expected = QColor(10, 200, 30);
        QCOMPARE(frame.pixelColor(p), expected);
    }
    bool text = false, outline = false;
    for (int y = 80; y < 130; ++y)
        for (int x = 80; x < frame.width(); ++x) {
            text |= frame.pixelColor(x, y) == Qt::red;
            outline |= frame.pixelColor(x, y) == Qt::blue;
        }
    QVERIFY(text);
    QVERIFY(outline);
}

void TestTimerHandlers::borderSwitch()
{
    m_f->form1->Panel2->setColor(0x0000FF);
    m_f->form1->Panel3->setColor(0xFF0000);
    auto count = [](const QImage &frame, QColor color) {
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                n += frame.pixelColor(x, y) == color;
        return n;
    };
    m_f->form1->ComboBox1->setCurrentIndex(7);  // no file: text on white
    QImage frame = tick();
    QVERIFY(count(frame, Qt::blue) > 20);
    m_f->form1->CheckBox4->setChecked(false);
    frame = tick();
    QCOMPARE(count(frame, Qt::blue), 0);
    QVERIFY(count(frame, Qt::red) > 20);
    QCOMPARE(count(frame, Qt::white) + count(frame, Qt::red), frame.width() * frame.height());
}

void TestTimerHandlers::errorIsShownOnceAndTheClockGoesOn()
{
    // A text no handler would leave there: set with the field's own handler held.
    const auto fontSize = [this](const QString &text) {
        const QSignalBlocker quiet(m_f->form1->Edit2);
        m_f->form1->liveSettings().set(Setting::FontSize, text);
        QCOMPARE(m_f->form1->Edit2->text(), text);
    };
    fontSize(QStringLiteral("abc"));
    for (int i = 0; i < 5; ++i)
        tick();
    QCOMPARE(m_f->errors.count(), 1);
    QCOMPARE(m_f->errors.at(0).at(0).toString(), QStringLiteral("'abc' is not a valid integer value."));
    QVERIFY(m_f->form1->Timer2->isActive());

    fontSize(QStringLiteral("20"));
    tick();
    QVERIFY(!TrayTip.isEmpty());
    // After a good tick the same fault is news again.
    fontSize(QStringLiteral("abc"));
    tick();
    QCOMPARE(m_f->errors.count(), 2);
}

void TestTimerHandlers::waitingEventsRunInsideTheTickWithTheTimerOff()
{
    bool ran = false;
    bool timerActive = true;
    QTimer::singleShot(0, m_f->form1.get(), [&] {
        ran = true;
        timerActive = m_f->form1->Timer2->isActive();
    });
    tick();
    QVERIFY(ran);
    QVERIFY(!timerActive);
    QVERIFY(m_f->form1->Timer2->isActive());
}

// After the start's switch from the settings window to the clock, the clock is closed to the
// tray; the settings window comes and goes again.
void TestTimerHandlers::onlyTheTickWakesWhileNothingIsShown()
{
    TForm1 &form1 = *m_f->form1;
    form1.show();
    QTRY_VERIFY(!form1.isVisible() && m_f->form3->isVisible());
    m_f->form3->close();
    form1.Timer2Timer();
    QCOMPARE(runningTimers(), QStringList{QStringLiteral("Timer2/TForm1")});
    QVERIFY(form1.Timer2->interval() > 0);
    // A second and the 2 ms past its turn at the most.
    QVERIFY(form1.Timer2->interval() <= 1002);
    // A coarse timer may fire a twentieth of its interval early, before the reading has changed.
    QCOMPARE(form1.Timer2->timerType(), Qt::PreciseTimer);

    // The settings window lists the addresses while it is shown, and only then.
    form1.show();
    QVERIFY(form1.Timer3->isActive());
    form1.hide();
    QCOMPARE(runningTimers(), QStringList{QStringLiteral("Timer2/TForm1")});
}

void TestTimerHandlers::showingTheClockCutsTheTicksSleepShort()
{
    TForm1 &form1 = *m_f->form1;
    m_f->form3->close();
    // Some tick of the next second wakes more than a frame's time before the turn.
    QTRY_VERIFY((form1.Timer2Timer(), form1.Timer2->remainingTime() > 50));
    m_f->form3->show();
    QVERIFY(form1.Timer2->remainingTime() <= 50);
    form1.Timer2Timer();
    QCOMPARE(form1.Timer2->interval(), 50);
}

QTEST_MAIN(TestTimerHandlers)
#include "tst_timerhandlers.moc"
