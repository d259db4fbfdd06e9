// SPDX-License-Identifier: MIT
// The session driver on a private bus and a private display, with the test playing the tray's
// watcher and hosts and the window manager: what the model answers after the bus's own events, and
// that whoever follows the driver hears of it.
#include "tests/desktop/privatebus.h"
#include "tests/desktop/x11/privatedisplay.h"
#include "desktop/session/sessiondriver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>
#include <tuple>
#include <unistd.h>

// Plays rows of words such as "join watcher kde-host" against a SessionDriver and then checks four
// answers of its model. The test owns the other side of the bus: TestWatcher objects hold the
// watcher's name on connections of their own, and one more connection holds the host names. play()
// turns a word into a bus event or a direct call on the driver, and settle() lets the driver catch
// up before the next word. The answers are also recorded whenever the driver signals a change, so
// a change that goes unannounced fails the row too.
Q_DECLARE_METATYPE(SessionModel::Tray)

namespace {

const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
// The name the test's stand-in for the item registers by.
const QString ItemName = QStringLiteral("org.kde.StatusNotifierItem-1-1");

// The watcher's side: whether a host is registered, answered at once or held back until told.
class TestWatcher : public QDBusVirtualObject
{
public:
    TestWatcher(const QDBusConnection &bus, bool holdAnswers) : m_bus(bus), m_hold(holdAnswers) {}

    // What an immediate answer carries. A held call is answered with the value given to
    // answerHeld() instead.
    bool saysHost = false;

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        // Answered on the test's own thread, whichever thread Qt hands the call over on.
        QMetaObject::invokeMethod(this, [this, message] { answer(message); }, Qt::QueuedConnection);
        // Claims the call even when answer() will turn it down, because the reply is sent from
        // there; returning false would have Qt send an error of its own as well.
        return true;
    }

    void answerHeld(bool says)
    {
        // Emptied before replying, so a held call is answered once even if this is called again.
        const QList<QDBusMessage> held = std::exchange(m_held, {});
        for (const QDBusMessage &call : held)
            m_bus.send(call.createReply(QVariant::fromValue(QDBusVariant(says))));
    }

    void hostRegistered()
    {
        // The property has to agree with the signal: a Get served after it is answered yes.
        saysHost = true;
        m_bus.send(QDBusMessage::createSignal(WatcherPath, WatcherName, QStringLiteral("StatusNotifierHostRegistered")));
    }

    void itemUnregistered(const QString &id)
    {
        QDBusMessage dropped = QDBusMessage::createSignal(WatcherPath, WatcherName, QStringLiteral("StatusNotifierItemUnregistered"));
        dropped << id;
        m_bus.send(dropped);
    }

    QDBusConnection bus() const { return m_bus; }

private:
    void answer(const QDBusMessage &call)
    {
        // A property Get carries the interface first and the property's name second, hence
        // argument 1.
        if (call.member() == QLatin1String("Get")
            && call.arguments().value(1).toString() == QLatin1String("IsStatusNotifierHostRegistered")) {
            if (m_hold)
                m_held.append(call);
            else
                m_bus.send(call.createReply(QVariant::fromValue(QDBusVariant(saysHost))));
            return;
        }
        // Anything else gets an error rather than silence, so the caller does not wait for a
        // timeout.
        m_bus.send(call.createErrorReply(QDBusError::UnknownMethod, call.member()));
    }

    QDBusConnection m_bus;
    bool m_hold = false;
    QList<QDBusMessage> m_held;
};

using Answers = std::tuple<SessionModel::Tray, bool, bool, bool>;

// The order is tray, shown, register, host, and the expected tuple in answers() must match it:
// three of the four are bools, so the compiler would not notice a swap.
Answers answersOf(const SessionModel &model)
{
    return {model.tray(), model.iconShown(), model.shouldRegister(), model.hostPresent()};
}

} // namespace

class TestSessionDriver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();

private:
    void play(const QString &word);
    void takeWatcherName(bool holdAnswers, bool takeOver);
    void showPanelWindow();
    void settle();

    StandInConnection m_wm;
    xcb_window_t m_panel = 0;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<SessionDriver> m_driver;
    // In the order they took the name: front() is the earliest, back() the latest, and play()
    // relies on this.
    std::vector<std::unique_ptr<TestWatcher>> m_watchers;
    // QDBusConnection has no default constructor; this placeholder is replaced in init().
    QDBusConnection m_hosts{QString()};
    Answers m_told;
};

void TestSessionDriver::initTestCase()
{
    // The display has no XEmbed tray (that is another test's): only the windows listed on it count.
    QVERIFY(m_wm.open());
}

void TestSessionDriver::init()
{
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
    m_hosts = m_bus->connect(QStringLiteral("hosts"));
    QVERIFY(m_hosts.isConnected());
    // Only constructed here. The word "join" starts it, so a row can put a watcher or host on the
    // bus beforehand.
    m_driver = std::make_unique<SessionDriver>(m_bus->address());
    // Seeded before any event, so m_told holds the model's opening answers until the first change
    // is signalled.
    m_told = answersOf(m_driver->model());
    connect(m_driver.get(), &SessionDriver::changed, this, [this] { m_told = answersOf(m_driver->model()); });
}

void TestSessionDriver::cleanup()
{
    m_driver.reset();
    m_watchers.clear();
    m_bus.reset();
    if (m_panel) {
        xcb_delete_property(m_wm.connection(), m_wm.root(), m_wm.atom("_NET_CLIENT_LIST"));
        xcb_destroy_window(m_wm.connection(), m_panel);
        m_wm.sync();
        m_panel = 0;
    }
}

void TestSessionDriver::takeWatcherName(bool holdAnswers, bool takeOver)
{
    // A connection per watcher makes them separate clients of the bus, so that one can take the
    // name from another.
    QDBusConnection bus = m_bus->connect(QStringLiteral("watcher"));
    QVERIFY(bus.isConnected());
    auto watcher = std::make_unique<TestWatcher>(bus, holdAnswers);
    // The object is in place before the name is taken, so whoever sees the name appear can call it
    // at once.
    QVERIFY(bus.registerVirtualObject(WatcherPath, watcher.get()));
    // Each lets the next take the name over, as a panel started anew does.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        WatcherName, takeOver ? QDBusConnectionInterface::ReplaceExistingService : QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::AllowReplacement);
    // Without takeOver, a name that already has an owner is not queued for and the row fails here.
    QCOMPARE(reply.value(), QDBusConnectionInterface::ServiceRegistered);
    m_watchers.push_back(std::move(watcher));
}

// A panel that is its own watcher: the watcher's connections are the test's, so the window listed
// with the test's process id is the watcher's process's.
void TestSessionDriver::showPanelWindow()
{
    xcb_connection_t *x = m_wm.connection();
    m_panel = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, m_panel, m_wm.root(), 0, 0, 640, 24, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const quint32 pid = quint32(::getpid());
    m_wm.setProperty(m_panel, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    m_wm.setProperty(m_wm.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, 32, &m_panel, 1);
    m_wm.sync();
}

// A round trip on the driver's own connection: whatever the bus sent it before has been handed to
// the driver once it is back and the events it posted have run.
void TestSessionDriver::settle()
{
    // Before "join" there is no connection to make the round trip on.
    if (!m_driver->model().busUp())
        return;
    m_driver->connection().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    // The blocking call runs no event loop, so what was queued for this thread meanwhile is run
    // here.
    QCoreApplication::sendPostedEvents();
}

void TestSessionDriver::play(const QString &word)
{
    const auto hostName = [](const QString &which) {
        return which == QLatin1String("kde") ? QStringLiteral("org.kde.StatusNotifierHost-17")
                                             : QStringLiteral("org.freedesktop.StatusNotifierHost-23");
    };
    if (word == QLatin1String("join")) {
        m_driver->start();
        QTRY_VERIFY(m_driver->model().busUp());
    } else if (word == QLatin1String("watcher")) {
        takeWatcherName(false, false);
    } else if (word == QLatin1String("slow-watcher")) {
        takeWatcherName(true, false);
    } else if (word == QLatin1String("new-watcher")) {
        takeWatcherName(false, true);
    } else if (word == QLatin1String("watcher-gone")) {
        QVERIFY(m_watchers.back()->bus().unregisterService(WatcherName));
    } else if (word == QLatin1String("shell-watcher")) {
        // The desktop shell is its own watcher: one connection owns both names.
        QVERIFY(m_watchers.back()->bus().registerService(QStringLiteral("org.gnome.Shell")));
    } else if (word == QLatin1String("shell-elsewhere")) {
        QVERIFY(m_hosts.registerService(QStringLiteral("org.gnome.Shell")));
    } else if (word == QLatin1String("panel-window")) {
        showPanelWindow();
    } else if (word == QLatin1String("item-dropped")) {
        m_watchers.back()->itemUnregistered(ItemName);
    } else if (word == QLatin1String("item-dropped-by-connection")) {
        m_watchers.back()->itemUnregistered(m_driver->connection().baseService() + QStringLiteral("/StatusNotifierItem"));
    } else if (word == QLatin1String("another-dropped")) {
        m_watchers.back()->itemUnregistered(QStringLiteral("org.kde.StatusNotifierItem-2-1"));
    } else if (word == QLatin1String("host-registered")) {
        m_watchers.back()->hostRegistered();
    } else if (word == QLatin1String("slow-answers-yes")) {
        // Answered after the name has gone on to the next watcher.
        m_watchers.front()->answerHeld(true);
        m_watchers.front()->bus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    } else if (word.endsWith(QLatin1String("-host"))) {
        QVERIFY(m_hosts.registerService(hostName(word.section(QLatin1Char('-'), 0, 0))));
    } else if (word.endsWith(QLatin1String("-host-gone"))) {
        QVERIFY(m_hosts.unregisterService(hostName(word.section(QLatin1Char('-'), 0, 0))));
    } else if (word == QLatin1String("registering") || word == QLatin1String("registered")
               || word == QLatin1String("refused")) {
        // The test stands in for the item, which hears from the watcher only once the driver knows it.
        QTRY_VERIFY(m_driver->model().watcherUp());
        if (word == QLatin1String("registering"))
            m_driver->itemRegistering(ItemName);
        else if (word == QLatin1String("registered"))
            m_driver->itemRegistered();
        else
            m_driver->itemRefused(QStringLiteral("turned away by the test"));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown event ") + word));
    }
    settle();
}

void TestSessionDriver::answers_data()
{
    using Tray = SessionModel::Tray;
    QTest::addColumn<QString>("events");
    QTest::addColumn<Tray>("tray");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("registerNow");
    QTest::addColumn<bool>("host");

    QTest::newRow("a bus without a tray") << "join" << Tray::None << false << false << false;
    QTest::newRow("a watcher there at the join: register at once") << "watcher join" << Tray::None << false << true
                                                                   << false;
    QTest::newRow("a watcher after the join: register at once") << "join watcher" << Tray::None << false << true
                                                                << false;
    QTest::newRow("a host by the KDE name") << "join watcher kde-host registering registered" << Tray::StatusNotifier
                                            << true << false << true;
    QTest::newRow("a host by the freedesktop name, there at the join")
        << "watcher freedesktop-host join registering registered" << Tray::StatusNotifier << true << false << true;
    QTest::newRow("a host by the freedesktop name, after the join")
        << "join watcher freedesktop-host registering registered" << Tray::StatusNotifier << true << false << true;
    QTest::newRow("the host gone") << "join watcher kde-host registering registered kde-host-gone" << Tray::None
                                   << false << false << false;
    QTest::newRow("the watcher gone") << "join watcher kde-host registering registered watcher-gone" << Tray::None
                                      << false << false << false;
    QTest::newRow("the watcher's name taken over: register with the new one")
        << "join watcher kde-host registering registered new-watcher" << Tray::StatusNotifier << false << true << true;
    QTest::newRow("turned away, then a host registers with the watcher: try again")
        << "join watcher registering refused host-registered" << Tray::None << false << true << false;
    // The watcher owns no host name: only its word and its process's window tell of the host.
    QTest::newRow("a panel that is its own watcher registers its host later")
        << "panel-window join watcher registering registered host-registered" << Tray::StatusNotifier << true << false
        << true;
    // GNOME Shell's AppIndicator extension: the shell's own connection is the watcher, which owns
    // no host name, and the shell shows no window of its own: its top bar is the panel.
    QTest::newRow("the desktop shell is its own watcher, there at the join")
        << "watcher shell-watcher join registering registered host-registered" << Tray::StatusNotifier << true
        << false << true;
    QTest::newRow("the desktop shell is its own watcher, after the join")
        << "join watcher shell-watcher registering registered host-registered" << Tray::StatusNotifier << true
        << false << true;
    QTest::newRow("the desktop shell's name on another connection than the watcher's")
        << "join watcher shell-elsewhere registering registered host-registered" << Tray::None << false << false
        << false;
    // GNOME Shell's AppIndicator extension now and then drops an item as it takes it.
    QTest::newRow("the watcher drops our item: register again")
        << "join watcher kde-host registering registered item-dropped" << Tray::StatusNotifier << false << true << true;
    QTest::newRow("the watcher drops our item by its connection and path: register again")
        << "join watcher kde-host registering registered item-dropped-by-connection" << Tray::StatusNotifier << false
        << true << true;
    QTest::newRow("the watcher drops another item") << "join watcher kde-host registering registered another-dropped"
                                                    << Tray::StatusNotifier << true << false << true;
    QTest::newRow("an earlier watcher's late answer counts for nothing")
        << "join slow-watcher new-watcher registering refused slow-answers-yes kde-host" << Tray::None << false
        << false << true;
}

void TestSessionDriver::answers()
{
    QFETCH(QString, events);
    QFETCH(SessionModel::Tray, tray);
    QFETCH(bool, shown);
    QFETCH(bool, registerNow);
    QFETCH(bool, host);
    const QStringList words = events.split(QLatin1Char(' '));
    for (const QString &word : words) {
        play(word);
        // A failed check inside play() returns only from the function it stands in, so the row has
        // to be stopped here.
        if (QTest::currentTestFailed())
            return;
    }
    const Answers expected{tray, shown, registerNow, host};
    // Polled, because a watcher's reply may reach the driver after the last settle().
    QTRY_COMPARE(answersOf(m_driver->model()), expected);
    // Whoever follows the driver was told of the answers as they are now.
    QCOMPARE(m_told, expected);
}

TICKORA_X11_TEST_MAIN(TestSessionDriver)
#include "tst_sessiondriver.moc"
