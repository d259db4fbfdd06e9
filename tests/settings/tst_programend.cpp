// SPDX-License-Identifier: MIT
// The one way out of the program: every exit closes the settings window, which removes the tray
// icon and stops the tick, and the program's end is told once.
#include "formsfixture.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

class TestProgramEnd : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void everyExitEndsTheProgramOnce_data();
    void everyExitEndsTheProgramOnce();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestProgramEnd::everyExitEndsTheProgramOnce_data()
{
    QTest::addColumn<QString>("exit");
    QTest::newRow("the close box") << "close box";
    QTest::newRow("the Exit button") << "button";
    QTest::newRow("Alt+X") << "alt-x";
    QTest::newRow("the tray menu's B&eenden") << "menu";
    QTest::newRow("a close from code, as a termination signal asks") << "code";
}

void TestProgramEnd::everyExitEndsTheProgramOnce()
{
    QFETCH(QString, exit);
    TForm1 &f = *m_f->form1;
    // The load adds the icon.
    f.Timer1Timer();
    QVERIFY(m_f->desktop.added);
    m_f->passFirstPaint();
    m_f->form3->show();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QSignalSpy ended(&f, &TForm1::terminateRequested);
    // The tick's timer running, but not due while the test runs (a close served inside a tick
    // sees the tick start it again at its end), and set after the clock was shown, which would
    // have called it sooner.
    f.Timer2->start(3600 * 1000);

    if (exit == QLatin1String("close box"))
        f.windowHandle()->close();
    else if (exit == QLatin1String("button"))
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    else if (exit == QLatin1String("alt-x"))
        QTest::keyClick(f.windowHandle(), Qt::Key_X, Qt::AltModifier);
    else if (exit == QLatin1String("menu"))
        f.Beenden1->trigger();
    else
        f.close();

    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(f.isHidden());
    QVERIFY(!m_f->desktop.added);
    QCOMPARE(m_f->desktop.removals, 1);
    QVERIFY(!f.Timer2->isActive());
    // Only the menu's exit closes the clock as well; the others leave it to the program's end.
    QCOMPARE(m_f->form3->isHidden(), exit == QLatin1String("menu"));
    // The close query once more (main's, after the loop) finds nothing left to do.
    f.FormCloseQuery();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(m_f->desktop.removals, 1);
}

QTEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
