// SPDX-License-Identifier: MIT
// The program's menu over the clock window, the tray tip held while a tray menu is open, and
// the clock's place kept in the store.
#include "formsfixture.h"

#include "util/settingsstore.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

class TestClockMenu : public QObject
{
    Q_OBJECT
private slots:
    // The program's log lines are off unless asked for; the tests ask.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tickora.*=true")); }
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void menuOverTheClock_data();
    void menuOverTheClock();
    void clockMenuItemsRunTheirHandlers();
    void tipHeldWhileTrayMenuOpen();
    void movedClockStoresItsPlace();
    void firstShowPutsClockAtStoredPlace_data();
    void firstShowPutsClockAtStoredPlace();

private:
    QMenu *openPopup()
    {
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    QString tip() const
    {
        return m_f->form1->findChild<QSystemTrayIcon *>()->toolTip();
    }
    std::unique_ptr<FormsFixture> m_f;
};

void TestClockMenu::menuOverTheClock_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right-click") << "mouse";
    QTest::newRow("menu key") << "menu";
    QTest::newRow("Shift+F10") << "shift-f10";
}

void TestClockMenu::menuOverTheClock()
{
    QFETCH(QString, how);
    TForm3 &clock = *m_f->form3;
    clock.show();
    clock.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&clock));
    // Through the window system, as a desktop delivers them: that is where Qt makes a
    // right-click or the menu key into a request for a context menu.
    const QPoint inside(60, 50);
    if (how == QLatin1String("mouse")) {
        QTest::mouseClick(clock.windowHandle(), Qt::RightButton, {}, inside);
    } else {
        QCursor::setPos(clock.mapToGlobal(inside));
        if (how == QLatin1String("menu"))
            QTest::keyClick(clock.windowHandle(), Qt::Key_Menu);
        else
            QTest::keyClick(clock.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    }
    QTRY_VERIFY(openPopup());
    QMenu *menu = openPopup();
    QStringList items;
    for (const QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, QStringList({"Uhrzeit an&zeigen", "Ein&stellungen", "-", "B&eenden"}));
    // At the pointer, and the clock stays shown, unlike with the tray's right-click.
    QVERIFY((menu->pos() - clock.mapToGlobal(inside)).manhattanLength() <= 2);
    QVERIFY(clock.isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!openPopup());
    QVERIFY(clock.isVisible());
}

void TestClockMenu::clockMenuItemsRunTheirHandlers()
{
    TForm1 &f = *m_f->form1;
    TForm3 &clock = *m_f->form3;
    m_f->passFirstPaint();
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));

    QTest::mouseClick(clock.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(openPopup());
    QTest::keyClick(openPopup(), Qt::Key_S, Qt::AltModifier);  // Ein&stellungen
    QTRY_VERIFY(f.isVisible());
    QVERIFY(clock.isVisible());

    QSignalSpy terminate(&f, &TForm1::terminateRequested);
    QTest::mouseClick(clock.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(openPopup());
    QTest::keyClick(openPopup(), Qt::Key_E);  // B&eenden
    QTRY_VERIFY(!terminate.isEmpty());
    QVERIFY(clock.isHidden());
    // It closes the settings window and then ends the program itself: the end is told once.
    QCoreApplication::processEvents();
    QCOMPARE(terminate.count(), 1);
}

void TestClockMenu::tipHeldWhileTrayMenuOpen()
{
    TForm1 &f = *m_f->form1;
    f.CheckBox2Click();  // the icon, as the start-up load adds it
    TrayTip = QStringLiteral("@100://10");
    f.TrayMessage(NotifyIcon::Modify);
    QCOMPARE(tip(), QStringLiteral("@100://10"));

    f.PopupMenu1->popup(QPoint(100, 100));
    QTRY_VERIFY(openPopup() == f.PopupMenu1);
    TrayTip = QStringLiteral("@100://11");
    f.TrayMessage(NotifyIcon::Modify);
    TrayTip = QStringLiteral("@100://12");
    f.TrayMessage(NotifyIcon::Modify);
    QCOMPARE(tip(), QStringLiteral("@100://10"));

    f.PopupMenu1->hide();
    // Current again the moment the menu closes, not only at the next change.
    QCOMPARE(tip(), QStringLiteral("@100://12"));
    TrayTip = QStringLiteral("@100://13");
    f.TrayMessage(NotifyIcon::Modify);
    QCOMPARE(tip(), QStringLiteral("@100://13"));

    // A tray that draws the menu itself may never say it closed; a chosen entry tells.
    emit f.PopupMenu1->aboutToShow();
    TrayTip = QStringLiteral("@100://14");
    f.TrayMessage(NotifyIcon::Modify);
    QCOMPARE(tip(), QStringLiteral("@100://13"));
    f.Einstellungen1->trigger();
    QCOMPARE(tip(), QStringLiteral("@100://14"));
}

void TestClockMenu::movedClockStoresItsPlace()
{
    // The window tells of a place the user let go of; the store has it at once.
    emit m_f->form3->placeChanged(QPoint(-30, 612));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Position")), QStringLiteral("-30,612"));
    // The nine values keep their names: the place is one more, not a change of theirs.
    QSettings store(m_f->storePath(), QSettings::IniFormat);
    QCOMPARE(store.childKeys(), QStringList({"Position"}));

    m_f->blockStore();
    emit m_f->form3->placeChanged(QPoint(5, 5));
    QCOMPARE(m_f->errors.count(), 1);
    QCOMPARE(m_f->errors.at(0).at(0).toString(), QStringLiteral("Failed to set data for 'Position'"));
}

void TestClockMenu::firstShowPutsClockAtStoredPlace_data()
{
    // The offscreen screen is 800 x 800. No window manager frames the clock there, so room is
    // kept for a frame of 4 pixels and a 28-pixel title bar.
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QPoint>("expected");
    // A place the store cannot give as text is passed over without a box, but not without a word.
    QTest::addColumn<QString>("logged");
    QTest::newRow("nothing stored: the designed place") << QByteArray() << QPoint(424, 104) << QString();
    QTest::newRow("stored place") << QByteArray("[General]\nPosition=\"17,230\"\n") << QPoint(17, 230) << QString();
    QTest::newRow("stored beyond the screen is pulled onto it")
        << QByteArray("[General]\nPosition=\"1500,900\"\n") << QPoint(592, 608) << QString();
    QTest::newRow("hand-edited without quotes is no place")
        << QByteArray("[General]\nPosition=17,230\n") << QPoint(424, 104) << QString();
    QTest::newRow("not a place") << QByteArray("[General]\nPosition=left\n") << QPoint(424, 104) << QString();
    QTest::newRow("a number is no place")
        << QByteArray("[General]\nPosition=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n") << QPoint(424, 104)
        << "the clock's stored place is not used: Invalid data type for 'Position'";
}

void TestClockMenu::firstShowPutsClockAtStoredPlace()
{
    QFETCH(QByteArray, store);
    QFETCH(QPoint, expected);
    QFETCH(QString, logged);
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, qPrintable(logged));
    if (!store.isEmpty())
        m_f->writeStore(store);
    TForm1 &f = *m_f->form1;
    // As the program starts: the load's timer, then the settings window, whose first paint hands
    // over to the clock whichever of the two comes first.
    f.Timer1->start();
    f.show();
    QTRY_VERIFY(f.isHidden());
    QVERIFY(m_f->form3->isVisible());
    QCOMPARE(m_f->form3->pos(), expected);
    QCOMPARE(m_f->errors.count(), 0);
}

QTEST_MAIN(TestClockMenu)
#include "tst_clockmenu.moc"
