// SPDX-License-Identifier: MIT
// With both windows hidden the program sleeps: only the tick's timer runs, set for the reading's change.
#include "formsfixture.h"

#include <QtTest>

class TestTraySleep : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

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

    std::unique_ptr<FormsFixture> m_f;
};

// After the start's switch from the settings window to the clock, the clock is closed to the
// tray; the settings window comes and goes again.
void TestTraySleep::onlyTheTickWakesWhileNothingIsShown()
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

void TestTraySleep::showingTheClockCutsTheTicksSleepShort()
{
    TForm1 &form1 = *m_f->form1;
    // Some tick of the next second wakes more than a frame's time before the turn.
    QTRY_VERIFY((form1.Timer2Timer(), form1.Timer2->remainingTime() > 50));
    m_f->form3->show();
    QVERIFY(form1.Timer2->remainingTime() <= 50);
    form1.Timer2Timer();
    QCOMPARE(form1.Timer2->interval(), 50);
}

QTEST_MAIN(TestTraySleep)
#include "tst_traysleep.moc"
