// SPDX-License-Identifier: MIT
// Micro-benchmark: one tick's time computation, one frame's composition, and a whole tick, with
// the heap allocations a tick makes.
#include "beattime.h"
#include "framecomposer.h"
#include "tickstate.h"
#include "unit1.h"
#include "unit3.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

static std::atomic<long> allocations{0};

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
        TForm3 form3;
        TForm1 form1(about, form3);
        form1.Timer1Timer();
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

QTEST_MAIN(BenchTick)
#include "bench_tick.moc"
