// SPDX-License-Identifier: MIT
// The tray icon: its mouse actions where no StatusNotifierItem host runs (an XEmbed tray), and its
// tip held still while a tray menu is open.
#include "desktop/tray/notifyicon.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

class TestNotifyIcon : public QObject
{
    Q_OBJECT
private slots:
    void mouseActions_data();
    void mouseActions();
    void tipHeldWhileTrayMenuOpen();
};

void TestNotifyIcon::mouseActions_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<int>("contextRequests");
    QTest::newRow("double-click shows the clock") << int(QSystemTrayIcon::DoubleClick) << 1 << 0;
    // An XEmbed tray reports a double-click of its own: one click alone does nothing.
    QTest::newRow("single click does nothing") << int(QSystemTrayIcon::Trigger) << 0 << 0;
    QTest::newRow("right-click asks for the menu") << int(QSystemTrayIcon::Context) << 0 << 1;
    QTest::newRow("middle click does nothing") << int(QSystemTrayIcon::MiddleClick) << 0 << 0;
}

void TestNotifyIcon::mouseActions()
{
    QFETCH(int, reason);
    QFETCH(int, doubleClicks);
    QFETCH(int, contextRequests);
    QMenu menu;
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    NotifyIcon icon(QIcon(picture), &menu);
    icon.send(NotifyIcon::Add);
    QSignalSpy doubleClicked(&icon, &NotifyIcon::doubleClicked);
    QSignalSpy contextRequested(&icon, &NotifyIcon::contextRequested);
    // What the tray reports, as Qt hands it on.
    auto *trayIcon = icon.findChild<QSystemTrayIcon *>();
    QVERIFY(trayIcon);
    emit trayIcon->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(doubleClicked.count(), doubleClicks);
    QCOMPARE(contextRequested.count(), contextRequests);
}

// A tray that draws the tip over its open menu would cover the menu's entries once a beat: the
// tip holds still while a menu is open, and is current again once it closes.
void TestNotifyIcon::tipHeldWhileTrayMenuOpen()
{
    QMenu menu;
    QAction *settings = menu.addAction(QStringLiteral("Ein&stellungen"));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    NotifyIcon icon(QIcon(picture), &menu);
    auto *trayIcon = icon.findChild<QSystemTrayIcon *>();
    QVERIFY(trayIcon);
    icon.send(NotifyIcon::Add);
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://10"));
    QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://10"));

    menu.popup(QPoint(100, 100));
    QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://11"));
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://12"));
    QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://10"));

    menu.hide();
    // Current again the moment the menu closes, not only at the next change.
    QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://12"));
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://13"));
    QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://13"));

    // A tray that draws the menu itself may never say it closed; a chosen entry tells.
    emit menu.aboutToShow();
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://14"));
    QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://13"));
    settings->trigger();
    QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://14"));
}

QTEST_MAIN(TestNotifyIcon)
#include "tst_notifyicon.moc"
