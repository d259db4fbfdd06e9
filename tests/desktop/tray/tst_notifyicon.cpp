// SPDX-License-Identifier: MIT
// The tray icon: its mouse actions where no StatusNotifierItem host runs (an XEmbed tray), its tip
// held still while a tray menu is open and current where the icon moves, and its item following
// the session on a private bus, where the test plays the tray's watcher and host. The XEmbed tray
// is the test's own, on a private X display; Qt's icon itself is the offscreen platform's.
#include "tests/desktop/privatebus.h"
#include "tests/desktop/x11/privatedisplay.h"
#include "desktop/session/sessiondriver.h"
#include "desktop/tray/notifyicon.h"
#include "desktop/tray/statusnotifieritem.h"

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

// The icon added on a private bus, its session followed from the start.
struct IconOnBus
{
    IconOnBus() : session(bus.address())
    {
        session.start();
        menu.addAction(QStringLiteral("B&eenden"));
        icon.send(NotifyIcon::Add);
    }

    // The watcher put on a connection of the test's own, under the watcher's name.
    static bool serve(TestWatcher &watcher, QDBusConnection &on)
    {
        return on.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                     | QDBusConnection::ExportAllProperties)
            && on.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    PrivateBus bus;
    SessionDriver session;
    QMenu menu;
    NotifyIcon icon{picture(), &menu, session};

    static QIcon picture()
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        return QIcon(picture);
    }
};

class TestNotifyIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void mouseActions_data();
    void mouseActions();
    void tipHeldWhileTrayMenuOpen();
    void xembedIconShowsTheCurrentTip_data();
    void xembedIconShowsTheCurrentTip();
    void itemFollowsTheSession_data();
    void itemFollowsTheSession();
    void menuMadeReady_data();
    void menuMadeReady();

private:
    // The test's XEmbed tray takes the notification area's selection, or gives it up.
    void takeTray(bool take);
    static QIcon picture();

    StandInConnection m_x;
    xcb_window_t m_tray = 0;
};

void TestNotifyIcon::initTestCase()
{
    QVERIFY(m_x.open());
    m_tray = xcb_generate_id(m_x.connection());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_x.connection())).data;
    xcb_create_window(m_x.connection(), XCB_COPY_FROM_PARENT, m_tray, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    m_x.sync();
}

void TestNotifyIcon::cleanup()
{
    takeTray(false);
}

void TestNotifyIcon::takeTray(bool take)
{
    xcb_set_selection_owner(m_x.connection(), take ? m_tray : xcb_window_t(XCB_WINDOW_NONE),
                            m_x.atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
    m_x.sync();
}

QIcon TestNotifyIcon::picture()
{
    return IconOnBus::picture();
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
    SessionDriver session{QString()};
    session.start();
    NotifyIcon icon(picture(), &menu, session);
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
    SessionDriver session{QString()};
    session.start();
    NotifyIcon icon(picture(), &menu, session);
    auto *trayIcon = icon.findChild<QSystemTrayIcon *>();
    QVERIFY(trayIcon);
    takeTray(true);
    icon.send(NotifyIcon::Add);
    QTRY_VERIFY(trayIcon->isVisible());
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

void TestNotifyIcon::xembedIconShowsTheCurrentTip_data()
{
    QTest::addColumn<bool>("menuOpen");
    QTest::addColumn<QString>("shownAtMove");
    QTest::newRow("an XEmbed tray appears") << false << "@100://11";
    // The tip held still by an open menu is the one the icon shows there, until the menu closes.
    QTest::newRow("an XEmbed tray appears while a menu holds the tip") << true << "@100://10";
}

// Qt's icon, hidden while no tray takes it, shows the reading of the moment it is put in the tray,
// not the one it had when it was last shown, nor none until the next change.
void TestNotifyIcon::xembedIconShowsTheCurrentTip()
{
    QFETCH(bool, menuOpen);
    QFETCH(QString, shownAtMove);
    QMenu menu;
    menu.addAction(QStringLiteral("Ein&stellungen"));
    SessionDriver session{QString()};
    session.start();
    NotifyIcon icon(picture(), &menu, session);
    auto *trayIcon = icon.findChild<QSystemTrayIcon *>();
    QVERIFY(trayIcon);
    icon.send(NotifyIcon::Add);
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://10"));
    if (menuOpen)
        emit menu.aboutToShow();
    icon.send(NotifyIcon::Modify, QStringLiteral("@100://11"));
    QVERIFY(!trayIcon->isVisible());

    takeTray(true);
    QTRY_VERIFY(trayIcon->isVisible());
    QCOMPARE(trayIcon->toolTip(), shownAtMove);
    if (menuOpen) {
        emit menu.aboutToHide();
        QCOMPARE(trayIcon->toolTip(), QStringLiteral("@100://11"));
    }
}

void TestNotifyIcon::itemFollowsTheSession_data()
{
    QTest::addColumn<bool>("picky");
    QTest::addColumn<bool>("hostName");
    QTest::addColumn<bool>("hostRegisters");
    QTest::addColumn<bool>("addedAgain");
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("shown");
    // A host that comes later finds the item at the watcher.
    QTest::newRow("a watcher without a host takes the item at once") << false << false << false << false << 1 << false;
    QTest::newRow("a watcher with a host: the icon shown") << false << true << false << false << 1 << true;
    QTest::newRow("turned away until a host registers, then taken")
        << true << true << true << false << 1 << true;
    QTest::newRow("removed and added again: taken anew") << false << true << false << true << 2 << true;
}

void TestNotifyIcon::itemFollowsTheSession()
{
    QFETCH(bool, picky);
    QFETCH(bool, hostName);
    QFETCH(bool, hostRegisters);
    QFETCH(bool, addedAgain);
    QFETCH(int, taken);
    QFETCH(bool, shown);
    IconOnBus on;
    QVERIFY2(!on.bus.address().isEmpty(), "dbus-daemon did not start");
    PrivateBus &bus = on.bus;
    NotifyIcon &icon = on.icon;
    QTRY_VERIFY(on.session.model().busUp());

    TestWatcher watcher(picky);
    QDBusConnection watcherBus = bus.connect(QStringLiteral("watcher"));
    QVERIFY(IconOnBus::serve(watcher, watcherBus));
    if (hostName)
        QVERIFY(bus.connect(QStringLiteral("host")).registerService(QStringLiteral("org.kde.StatusNotifierHost-17")));
    if (hostRegisters) {
        QTRY_COMPARE(watcher.refused, 1);
        watcher.registerHost();
    }
    if (addedAgain) {
        QTRY_COMPARE(watcher.taken, 1);
        QTRY_VERIFY(icon.shownInTray());
        icon.send(NotifyIcon::Delete);
        QVERIFY(!icon.shownInTray());
        icon.send(NotifyIcon::Add);
    }
    QTRY_COMPARE(watcher.taken, taken);
    QTRY_COMPARE(icon.shownInTray(), shown);
    watcherBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

void TestNotifyIcon::menuMadeReady_data()
{
    QTest::addColumn<bool>("byTheShell");
    QTest::addColumn<int>("contextRequests");
    // Xfce's panel asks it as it draws the menu, and tells nothing else.
    QTest::newRow("by a tray: its menu is opening") << false << 1;
    // GNOME Shell's AppIndicator extension asks it of every item it takes, with nothing shown, and
    // tells its menu's opening by the "opened" event.
    QTest::newRow("by the desktop shell: nothing is shown") << true << 0;
}

// A host's AboutToShow on the exported menu: the clock is closed for the tray's menu only where it
// means the menu is drawn.
void TestNotifyIcon::menuMadeReady()
{
    QFETCH(bool, byTheShell);
    QFETCH(int, contextRequests);
    IconOnBus on;
    QVERIFY2(!on.bus.address().isEmpty(), "dbus-daemon did not start");
    PrivateBus &bus = on.bus;
    SessionDriver &session = on.session;
    NotifyIcon &icon = on.icon;
    QTRY_VERIFY(session.model().busUp());

    // The shell is its own watcher and host, on one connection; a panel's tray asks from its own.
    TestWatcher watcher(false);
    QDBusConnection shellBus = bus.connect(QStringLiteral("shell"));
    QVERIFY(shellBus.registerService(QStringLiteral("org.gnome.Shell")));
    QVERIFY(IconOnBus::serve(watcher, shellBus));
    QTRY_COMPARE(watcher.taken, 1);
    QTRY_VERIFY(session.model().isShell(shellBus.baseService()));
    auto *item = icon.findChild<StatusNotifierItem *>();
    QVERIFY(item);

    QSignalSpy contextRequested(&icon, &NotifyIcon::contextRequested);
    QDBusConnection host = byTheShell ? shellBus : bus.connect(QStringLiteral("tray"));
    QDBusMessage call = QDBusMessage::createMethodCall(item->serviceName(), QStringLiteral("/StatusNotifierItem/Menu"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("AboutToShow"));
    call << 0;
    QCOMPARE(host.call(call, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
    // Heard once whatever the call caused has run: a second call, answered after it.
    QCOMPARE(host.call(call, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
    QCOMPARE(contextRequested.count(), 2 * contextRequests);
    shellBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

// The private display is for the XEmbed tray's selection alone: the widgets stay offscreen.
int main(int argc, char *argv[])
{
    PrivateDisplay display;
    if (!display.start()) {
        qCritical("no private X display: is Xvfb installed?");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestNotifyIcon test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_notifyicon.moc"
