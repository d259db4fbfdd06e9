// SPDX-License-Identifier: MIT
// The one way from the settings window to the clock, whichever way the user asks for it.
#include "formsfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

class TestClockShow : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void everyWayToTheClock_data();
    void everyWayToTheClock();
    void theFirstPaintLeavesTheClockWhereItIs();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestClockShow::everyWayToTheClock_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("the Clock button") << "button";
    QTest::newRow("Alt+C") << "alt-c";
    QTest::newRow("Enter on a switch") << "enter";
    QTest::newRow("the menu's Uhrzeit an&zeigen") << "menu";
    QTest::newRow("the tray icon's double-click") << "icon";
    QTest::newRow("a second start") << "second start";
}

// The settings window gives way to the clock, which is brought to the workspace the user is on.
void TestClockShow::everyWayToTheClock()
{
    QFETCH(QString, way);
    TForm1 &f = *m_f->form1;
    m_f->showSettings();
    m_f->desktop.broughtHere.clear();
    if (way == QLatin1String("button")) {
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    } else if (way == QLatin1String("alt-c")) {
        QTest::keyClick(f.windowHandle(), Qt::Key_C, Qt::AltModifier);
    } else if (way == QLatin1String("enter")) {
        f.CheckBox4->setFocus();
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    } else if (way == QLatin1String("menu")) {
        f.Uhrzeitanzeigen1->trigger();
    } else if (way == QLatin1String("icon")) {
        emit m_f->desktop.iconActivated();
    } else {
        emit m_f->desktop.activationRequested();
    }
    QTRY_VERIFY(m_f->form3->isVisible());
    QVERIFY(f.isHidden());
    QCOMPARE(m_f->desktop.broughtHere, QList<QPointer<QWidget>>{m_f->form3.get()});
}

// At the start, the clock comes up where it was placed, not pulled to a workspace.
void TestClockShow::theFirstPaintLeavesTheClockWhereItIs()
{
    m_f->form1->show();
    QTRY_VERIFY(m_f->form3->isVisible());
    QVERIFY(m_f->form1->isHidden());
    QVERIFY(m_f->desktop.broughtHere.isEmpty());
}

QTEST_MAIN(TestClockShow)
#include "tst_clockshow.moc"
