// SPDX-License-Identifier: MIT
// The tray icon's mouse actions where no StatusNotifierItem host runs (an XEmbed tray).
#include "desktop/tray/notifyicon.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

class TestTray : public QObject
{
    Q_OBJECT
private slots:
    void mouseActions_data();
    void mouseActions();
};

void TestTray::mouseActions_data()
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

void TestTray::mouseActions()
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

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
