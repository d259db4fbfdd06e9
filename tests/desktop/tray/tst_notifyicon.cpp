// SPDX-License-Identifier: MIT
// The tray icon: its mouse actions where no StatusNotifierItem host runs (an XEmbed tray), and its
// tip held still while a tray menu is open, and its item following the session on a private bus,
// where the test plays the tray's watcher and host.
#include "tests/desktop/privatebus.h"
#include "desktop/session/sessiondriver.h"
#include "desktop/tray/notifyicon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusContext>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

namespace {

// The watcher's side: it takes items, or (picky) turns them away until a host has registered.
class TestWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
public:
    explicit TestWatcher(bool picky) : m_picky(picky) {}

    int taken = 0;
    int refused = 0;

    bool isHostRegistered() const { return m_hostRegistered; }

    void registerHost()
    {
        m_hostRegistered = true;
        emit StatusNotifierHostRegistered();
    }

public slots:
    void RegisterStatusNotifierItem(const QString &)
    {
        if (m_picky && !m_hostRegistered) {
            ++refused;
            sendErrorReply(QStringLiteral("org.example.Watcher.NoHost"), QStringLiteral("no host to show it yet"));
            return;
        }
        ++taken;
    }

signals:
    void StatusNotifierHostRegistered();

private:
    bool m_picky = false;
    bool m_hostRegistered = false;
};

} // namespace

class TestNotifyIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mouseActions_data();
    void mouseActions();
    void tipHeldWhileTrayMenuOpen();
    void itemFollowsTheSession_data();
    void itemFollowsTheSession();
};

void TestNotifyIcon::initTestCase()
{
    // The XEmbed tray is looked for on no display here.
    qunsetenv("DISPLAY");
}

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

void TestNotifyIcon::itemFollowsTheSession_data()
{
    QTest::addColumn<bool>("picky");
    QTest::addColumn<bool>("hostName");
    QTest::addColumn<bool>("hostRegisters");
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("shown");
    // A host that comes later finds the item at the watcher.
    QTest::newRow("a watcher without a host takes the item at once") << false << false << false << 1 << false;
    QTest::newRow("a watcher with a host: the icon shown") << false << true << false << 1 << true;
    QTest::newRow("turned away until a host registers, then taken")
        << true << true << true << 1 << true;
}

void TestNotifyIcon::itemFollowsTheSession()
{
    QFETCH(bool, picky);
    QFETCH(bool, hostName);
    QFETCH(bool, hostRegisters);
    QFETCH(int, taken);
    QFETCH(bool, shown);
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
    SessionDriver session(bus.address());
    session.start();
    QMenu menu;
    menu.addAction(QStringLiteral("B&eenden"));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    NotifyIcon icon(QIcon(picture), &menu);
    icon.send(NotifyIcon::Add);
    QTRY_VERIFY(session.model().busUp());

    TestWatcher watcher(picky);
    QDBusConnection watcherBus = bus.connect(QStringLiteral("watcher"));
    QVERIFY(watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                          | QDBusConnection::ExportAllProperties));
    QVERIFY(watcherBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    if (hostName)
        QVERIFY(bus.connect(QStringLiteral("host")).registerService(QStringLiteral("org.kde.StatusNotifierHost-17")));
    if (hostRegisters) {
        QTRY_COMPARE(watcher.refused, 1);
        watcher.registerHost();
    }
    QTRY_COMPARE(watcher.taken, taken);
    QTRY_COMPARE(icon.shownInTray(), shown);
    watcherBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

QTEST_MAIN(TestNotifyIcon)
#include "tst_notifyicon.moc"
