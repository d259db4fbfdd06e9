// SPDX-License-Identifier: MIT
// Micro-benchmark: one tick's time computation, one frame's composition, and a whole tick, with
// the heap allocations a tick makes.
#include "beattime/beattime.h"
#include "clock/framecomposer.h"
#include "tests/desktop/desktopstandin.h"
#include "net/localaddresses.h"
#include "settings/unit1.h"
#include "clock/unit3.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

static std::atomic<long> allocations{0};

// The wall clock a second further on at every reading of the tick: in the tray each tick finds a
// new reading, as it does when it wakes once a second; shown, one tick in twenty does.
class SteppingClock : public TimeSource
{
public:
    explicit SteppingClock(qint64 stepMs) : m_stepMs(stepMs) {}
    qint64 currentMSecsSinceEpoch() const override { return m_now += m_stepMs; }
    QDateTime localTimeAt(qint64 msecsSinceEpoch) const override
    {
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    }

private:
    const qint64 m_stepMs;
    mutable qint64 m_now = QDateTime::currentMSecsSinceEpoch();
};

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

class BenchTick : public QObject
{
    Q_OBJECT
private slots:
    void timeComputation()
    {
        const QDateTime local = QDateTime::currentDateTime();
        QBENCHMARK {
            const BeatTick t = ComputeBeatTick(local, QStringLiteral("-3600"));
            Q_UNUSED(t);
        }
    }

    void frameComposition()
    {
        QImage image;
        QImage background(201, 161, QImage::Format_RGB32);
        background.fill(Qt::darkCyan);
        FrameInput in;
        in.size = QSize(206, 185);
        in.background = &background;
        in.text = QStringLiteral("@541://66");
        in.font = ClockFont(20);
        in.border = true;
        in.position = QPoint(40, 50);
        QBENCHMARK {
            ComposeFrame(image, in);
        }
    }

    // A whole tick with the clock window shown, and with it closed to the tray.
    void wholeTick_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("in the tray") << false;
    }

    void wholeTick()
    {
        QFETCH(bool, shown);
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QDialog about;
        // The tray's own cost is the whole program's (bench/run.py): here the tick hands its tip
        // to a stand-in for the desktop.
        DesktopStandIn desktop;
        // The tick reads the clock twice a run: for the reading and for its next wake.
        const SteppingClock clock(shown ? 25 : 500);
        TForm3 form3(desktop, clock);
        TForm1 form1(about, form3, desktop);
        // The start's address lookup runs on a thread of its own: it has answered before anything
        // is counted.
        auto *lookup = form1.findChild<LocalAddressLookup *>();
        QVERIFY(lookup);
        QSignalSpy looked(lookup, &LocalAddressLookup::finished);
        form1.Timer1Timer();
        QVERIFY(looked.count() > 0 || looked.wait(20000));
        form3.show();
        for (int i = 0; i < 50; ++i)
            form1.Timer2Timer();
        if (!shown)
            form3.close();
        const long before = allocations.load();
        const int ticks = 200;
        for (int i = 0; i < ticks; ++i)
            form1.Timer2Timer();
        const double perTick = double(allocations.load() - before) / ticks;
        qInfo("heap allocations per tick: %.1f", perTick);
        QBENCHMARK {
            form1.Timer2Timer();
        }
    }
};

int main(int argc, char *argv[])
{
    // Under -callgrind, callgrind with all threads in one count charges every thread that has
    // ended (the start's address lookup) in full to each measured stretch, as its stack never
    // returns; the tick runs on the main thread alone, which is the count wanted.
    if (!qEnvironmentVariableIsSet("VALGRIND_OPTS"))
        qputenv("VALGRIND_OPTS", "--separate-threads=yes");
    QApplication app(argc, argv);
    BenchTick bench;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_tick.moc"
