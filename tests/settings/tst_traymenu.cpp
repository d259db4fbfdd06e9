// SPDX-License-Identifier: MIT
// The tray's side of the settings window: the program's menu, the same over the clock window as in
// the tray, what its entries do, and the clock text handed to the icon as its tip.
#include "formsfixture.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

class TestTrayMenu : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void menuOverTheClock_data();
    void menuOverTheClock();
    void clockMenuItemsRunTheirHandlers();
    void settingsEntryRestoresAMinimisedWindow();
    void iconCarriesTheClockTextAsItsTip();
    void whatTheDesktopTells_data();
    void whatTheDesktopTells();
    void iconAddedAndRemoved();

private:
    QMenu *openPopup()
    {
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    std::unique_ptr<FormsFixture> m_f;
};

void TestTrayMenu::menuOverTheClock_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right-click") << "mouse";
    QTest::newRow("menu key") << "menu";
    QTest::newRow("Shift+F10") << "shift-f10";
}

void TestTrayMenu::menuOverTheClock()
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

void TestTrayMenu::clockMenuItemsRunTheirHandlers()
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

void TestTrayMenu::settingsEntryRestoresAMinimisedWindow()
{
    TForm1 &f = *m_f->form1;
    m_f->passFirstPaint();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(f.isMinimized());
    f.Einstellungen1->trigger();
    QTRY_VERIFY(!f.isMinimized());
    QVERIFY(f.isVisible());
}

// The tick writes the clock text into TrayTip and has the window hand it to the icon; how the icon
// holds its tip while a menu is open is the icon's own (tests/desktop/tray/tst_notifyicon.cpp).
void TestTrayMenu::iconCarriesTheClockTextAsItsTip()
{
    TForm1 &f = *m_f->form1;
    f.CheckBox2Click();  // the icon, as the start-up load adds it
    TrayTip = QStringLiteral("@100://10");
    QVERIFY(f.TrayMessage(TForm1::NIM_MODIFY));
    QCOMPARE(m_f->desktop.tip, QStringLiteral("@100://10"));
    TrayTip = QStringLiteral("@100://11");
    f.TrayMessage(TForm1::NIM_MODIFY);
    QCOMPARE(m_f->desktop.tip, QStringLiteral("@100://11"));
}

void TestTrayMenu::whatTheDesktopTells_data()
{
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("settingsShown");
    QTest::addColumn<bool>("clockShown");
    QTest::addColumn<bool>("clockShownAfter");
    QTest::addColumn<bool>("clockBroughtHere");
    QTest::newRow("the icon double-clicked: the clock instead of the settings")
        << "activated" << true << false << true << true;
    QTest::newRow("the icon double-clicked, the clock already up: brought to the user")
        << "activated" << false << true << true << true;
    QTest::newRow("the icon's menu wanted: the clock closed") << "menu" << false << true << false << false;
    QTest::newRow("the icon's menu wanted, the clock closed already") << "menu" << false << false << false << false;
    QTest::newRow("a second start: the clock brought forward") << "activation" << false << false << true << true;
    QTest::newRow("a second start over the settings: the clock instead")
        << "activation" << true << false << true << true;
}

// What the desktop's door tells the settings window, and what the window does with it.
void TestTrayMenu::whatTheDesktopTells()
{
    QFETCH(QString, told);
    QFETCH(bool, settingsShown);
    QFETCH(bool, clockShown);
    QFETCH(bool, clockShownAfter);
    QFETCH(bool, clockBroughtHere);
    TForm1 &f = *m_f->form1;
    TForm3 &clock = *m_f->form3;
    m_f->passFirstPaint();
    if (settingsShown) {
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
    }
    if (clockShown) {
        clock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&clock));
    }
    m_f->desktop.broughtHere.clear();
    if (told == QLatin1String("activated"))
        emit m_f->desktop.iconActivated();
    else if (told == QLatin1String("menu"))
        emit m_f->desktop.iconMenuRequested();
    else
        emit m_f->desktop.activationRequested();
    QTRY_COMPARE(clock.isVisible(), clockShownAfter);
    QCOMPARE(f.isVisible(), settingsShown && told == QLatin1String("menu"));
    QCOMPARE(m_f->desktop.broughtHere.contains(&clock), clockBroughtHere);
}

// The start-up load adds the icon with the menu the window gave the desktop; the window's end
// removes it.
void TestTrayMenu::iconAddedAndRemoved()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(m_f->desktop.menu.data(), f.PopupMenu1);
    QVERIFY(!m_f->desktop.picture.isNull());
    QVERIFY(!m_f->desktop.added);
    f.Timer1Timer();
    QVERIFY(m_f->desktop.added);
    QCOMPARE(m_f->desktop.adds, 1);
    f.close();
    QVERIFY(!m_f->desktop.added);
    QCOMPARE(m_f->desktop.removals, 1);
}

QTEST_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
