// SPDX-License-Identifier: MIT
// The tray item on a private bus, with the test as its watcher and its host: registration and its
// failures, withdrawal and registering anew, the item's properties and calls, the exported menu.
#include "desktop/tray/statusnotifieritem.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <numeric>

namespace {

// Bus names are spelled out here and not borrowed from the item's header, so a renamed interface
// in the program makes the calls below fail instead of moving along with it.
const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// A bus of the test's own: nothing reaches the user's session.
class PrivateBus
{
public:
    // With --print-address the daemon writes its address to standard output, and the first line of
    // that becomes m_address. With --nofork it stays the child of m_daemon, so stop() kills the
    // real daemon. If the program can't be started, or prints nothing within ten seconds, the
    // address stays empty and running() says so.
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Qt keeps a named connection in a process-wide table until it is disconnected by name.
        // Without this loop the item, host and watcher connections of every finished test would
        // pile up there. The names are given up first, and only then does the daemon end.
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        stop();
    }
    // One object owns the daemon and the connection names; a copy would let go of the same names a
    // second time.
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Tells whether the start succeeded, not whether the daemon is still alive: stop() leaves the
    // address as it is.
    bool running() const { return !m_address.isEmpty(); }

    // Connection names are process-wide: each connection gets one never used before.
    QDBusConnection connect(const QString &role)
    {
        // The counter is shared by all PrivateBus objects, because connectToBus() hands back the
        // existing connection when a name is already in use, whatever address it is given. The
        // first init() makes item1, host2 and watcher3, the next one begins at item4, even though
        // its bus is a new one.
        static int made = 0;
        const QString name = role + QString::number(++made);
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

    void stop()
    {
        // The destructor calls stop() too, so a bus a test has already ended comes through here a
        // second time and must pass without harm.
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        // Killing drops the clients' sockets at once, as when a session's bus dies. The wait lets
        // the process end before its QProcess is destroyed.
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// The watcher's side of registration, answering as told.
class TestWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    // Accept lets the slot return, and QtDBus sends the empty reply by itself. Refuse sends an
    // error reply. Hold sends nothing until the test calls answerHeld() or refuseHeld().
    enum Answer { Accept, Refuse, Hold };

    // Keeps the connection only for sending held replies; startWatcher() does the exporting and
    // takes the watcher's name.
    explicit TestWatcher(const QDBusConnection &bus) : m_bus(bus) {}

    Answer answer = Accept;
    // Names the item registered under, in order of arrival and whatever the answer was, so last()
    // is the newest attempt.
    QStringList services;
    // Calls waiting for an answer. Answered ones are not removed, so an index stays with its
    // attempt: 0 is the first held call, 1 the second.
    QList<QDBusMessage> held;

    // The reply is built from the stored call, which carries the caller's address and serial
    // number, so it reaches the attempt it belongs to even when a later attempt is under way. The
    // index must be one that held already has.
    void answerHeld(int index)
    {
        m_bus.send(held.at(index).createReply());
    }

    // Works like answerHeld(), but the caller hears an error. Its text differs from the immediate
    // refusal's "no room", so the two can be told apart.
    void refuseHeld(int index)
    {
        m_bus.send(held.at(index).createErrorReply(QStringLiteral("org.example.Watcher.Refused"),
                                                   QStringLiteral("too late")));
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        // Recorded before the answer is chosen, so refused and held attempts are listed as well.
        services.append(service);
        if (answer == Refuse) {
            sendErrorReply(QStringLiteral("org.example.Watcher.Refused"), QStringLiteral("no room"));
        } else if (answer == Hold) {
            // Without the delayed reply QtDBus would answer as soon as the slot returns, and the
            // attempt would count as accepted. message() is valid only during the call, which is
            // why a copy is kept for later.
            setDelayedReply(true);
            held.append(message());
        }
    }

private:
    QDBusConnection m_bus;
};

// Counts a signal the host hears and keeps its last message.
class Heard : public QObject
{
    Q_OBJECT
public:
    int count = 0;
    QDBusMessage last;
public slots:
    // Taking the whole QDBusMessage lets one slot fit signals of different signatures, such as
    // NewToolTip without arguments and LayoutUpdated with two.
    void hear(const QDBusMessage &message)
    {
        ++count;
        last = message;
    }
};

// A value as the bus carries it, read without the program's own types: structures and arrays
// become lists, dictionaries maps, byte arrays QByteArray.
QVariant plain(const QVariant &value);

// Reads one complete value from the argument and moves past it, which is what lets the loops below
// call it until atEnd(). It and the QVariant overload call each other, so nesting of any depth is
// unpacked: an a(iiay) becomes a list of lists such as {16, 16, bytes}.
QVariant plain(const QDBusArgument &arg)
{
    switch (arg.currentType()) {
    case QDBusArgument::StructureType: {
        QVariantList fields;
        arg.beginStructure();
        while (!arg.atEnd())
            fields.append(plain(arg));
        arg.endStructure();
        return fields;
    }
    case QDBusArgument::ArrayType: {
        // Byte arrays must be caught before the general array branch, which would turn a picture
        // into a list with one QVariant for each byte.
        if (arg.currentSignature() == QLatin1String("ay")) {
            QByteArray bytes;
            arg >> bytes;
            return bytes;
        }
        QVariantList elements;
        arg.beginArray();
        while (!arg.atEnd())
            elements.append(plain(arg));
        arg.endArray();
        return elements;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            // The key is read in a statement of its own because each read moves the position and
            // the order in which function arguments are evaluated is not fixed. Within one
            // insert() call the value could be read before the key.
            const QString key = plain(arg).toString();
            map.insert(key, plain(arg));
            arg.endMapEntry();
        }
        arg.endMap();
        return map;
    }
    default:
        // What is left is a basic value or a variant. asVariant() reads either, and the other
        // overload then removes the variant's wrapping.
        return plain(arg.asVariant());
    }
}

// Peels off one wrapper at a time, a QDBusVariant or a still packed QDBusArgument, until neither
// is left. Values QtDBus has already turned into a type of their own come back untouched, so an
// object path is still a QDBusObjectPath afterwards.
QVariant plain(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return plain(value.value<QDBusArgument>());
    return value;
}

// The signature of a value inside a variant, as the bus carries it.
QString innerSignature(const QVariant &value)
{
    // QtDBus leaves structures and arrays it has no ready type for packed in a QDBusArgument,
    // which knows its signature. Other values have become C++ types, and the signature is looked
    // up from the type: a QDBusObjectPath gives "o".
    const QVariant inner = value.value<QDBusVariant>().variant();
    if (inner.userType() == qMetaTypeId<QDBusArgument>())
        return inner.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(inner.metaType()));
}

// A host's event for a group call, (isvu), written without the program's own types.
struct HostEvent
{
    int id = 0;
    QString eventId;
};

// The order and types of the four writes make up the signature (isvu). The timestamp has to be 0u,
// since a plain 0 would go out as a signed i. Data and timestamp are fixed, because the tests vary
// only the id and the event.
QDBusArgument &operator<<(QDBusArgument &arg, const HostEvent &event)
{
    arg.beginStructure();
    arg << event.id << event.eventId << QDBusVariant(0) << 0u;
    arg.endStructure();
    return arg;
}

// qDBusRegisterMetaType() asks for both operators. Data and timestamp are read into throwaway
// variables because the reader must pass every field before the structure is closed.
const QDBusArgument &operator>>(const QDBusArgument &arg, HostEvent &event)
{
    QDBusVariant data;
    uint timestamp = 0;
    arg.beginStructure();
    arg >> event.id >> event.eventId >> data >> timestamp;
    arg.endStructure();
    return arg;
}

// Takes the second field of an entry. It fits the (id, properties, children) of GetLayout as well
// as the (id, properties) of ItemsPropertiesUpdated. A missing or malformed entry gives an empty
// map, so the comparison fails instead of the test crashing.
QVariantMap propertiesOf(const QVariant &entry)
{
    return entry.toList().value(1).toMap();
}

} // namespace

// Stands outside the unnamed namespace because it specialises a Qt template, which has to happen
// at global scope.
Q_DECLARE_METATYPE(HostEvent)

class TestStatusNotifierItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registration_data();
    void registration();
    void registersByItsOwnName();
    void lateAnswerIsHeard();
    void unansweredRegistrationHoldsNothing();
    void earlierAttemptsAnswerCountsForNothing_data();
    void earlierAttemptsAnswerCountsForNothing();
    void registerAgain_data();
    void registerAgain();
    void goingLetsGoOfTheName_data();
    void goingLetsGoOfTheName();

    void itemProperties();
    void iconPictures();
    void toolTip();
    void hostCalls_data();
    void hostCalls();

    void menuLayout();
    void entryProperties_data();
    void entryProperties();
    void menuEvents_data();
    void menuEvents();
    void menuChangesAnnounced();
    void unknownEntries_data();
    void unknownEntries();

private:
    QDBusMessage hostCall(const QString &service, const QString &path, const QString &interface,
                          const QString &method, const QVariantList &arguments = {});
    QVariant itemProperty(const QString &name);
    QString menuPath();
    QVariantList menuEntries();
    uint layoutRevision();
    int entryId(const QString &label);
    void startWatcher(const QDBusConnection &on);
    void registerItem();
    QString ownerOf(const QString &name);

    std::unique_ptr<PrivateBus> m_bus;
    // A bus that ended in the middle of a test; its connections go with it at the end.
    std::unique_ptr<PrivateBus> m_endedBus;
    // QDBusConnection has no default constructor, so these three need some initial value; init()
    // replaces them before each test's body runs.
    QDBusConnection m_itemBus{QString()};
    QDBusConnection m_hostBus{QString()};
    QDBusConnection m_watcherBus{QString()};
    std::unique_ptr<TestWatcher> m_watcher;
    // Declared before m_item, and so destroyed after it: the item is handed a bare pointer to this
    // menu and does not get ownership from the test.
    std::unique_ptr<QMenu> m_menu;
    // Belongs to m_menu, which created it, and is valid only while that menu lives.
    QAction *m_settings = nullptr;
    std::unique_ptr<StatusNotifierItem> m_item;
};

void TestStatusNotifierItem::initTestCase()
{
    // The item's Id, which trays keep the user's choices under.
    QCoreApplication::setApplicationName(QStringLiteral("tickora"));
    // The registration is process-wide, so once is enough. Both types are needed: the tests send a
    // QList<HostEvent>, which goes over the bus as a(isvu).
    qDBusRegisterMetaType<HostEvent>();
    qDBusRegisterMetaType<QList<HostEvent>>();
}

// Runs before every test and every data row. Each gets a bus of its own with three separate
// connections, so item, host and watcher talk through the daemon as three programs would, though
// they share one thread. The item is built here but not registered, which leaves tests free to set
// up a tip, an entry or the watcher's answer first.
void TestStatusNotifierItem::init()
{
    m_bus = std::make_unique<PrivateBus>();
    // A failed check here leaves init(), and Qt Test then skips the test's body but still runs
    // cleanup().
    QVERIFY2(m_bus->running(), "dbus-daemon did not start");
    m_itemBus = m_bus->connect(QStringLiteral("item"));
    m_hostBus = m_bus->connect(QStringLiteral("host"));
    QVERIFY(m_itemBus.isConnected());
    QVERIFY(m_hostBus.isConnected());
    startWatcher(m_bus->connect(QStringLiteral("watcher")));

    // The program's tray menu.
    m_menu = std::make_unique<QMenu>();
    // The separator counts as an entry, so the menu starts with four. entryProperties() and
    // menuChangesAnnounced() rely on this when they find the entry they add at index 4.
    m_menu->addAction(QStringLiteral("Uhrzeit an&zeigen"));
    m_settings = m_menu->addAction(QStringLiteral("Ein&stellungen"));
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("B&eenden"));

    // Three different colour values make a swapped channel visible in iconPictures(), and 48 is
    // the largest size expected there.
    QPixmap picture(48, 48);
    picture.fill(QColor(0x11, 0x22, 0x33));
    m_item = std::make_unique<StatusNotifierItem>(QIcon(picture), m_menu.get());
}

// Goes from user to used: the item goes first, while its menu and its connection still exist, then
// the menu and the watcher, and the buses last. A pointer the test has already reset, as in the
// destroyed row of goingLetsGoOfTheName(), is simply empty here.
void TestStatusNotifierItem::cleanup()
{
    m_item.reset();
    m_menu.reset();
    m_watcher.reset();
    m_bus.reset();
    m_endedBus.reset();
}

void TestStatusNotifierItem::startWatcher(const QDBusConnection &on)
{
    // registerObject() and registerService() are not const, hence a copy; it stands for the same
    // connection.
    QDBusConnection bus(on);
    QVERIFY(bus.isConnected());
    m_watcherBus = bus;
    m_watcher = std::make_unique<TestWatcher>(bus);
    // The object is exported before the name is taken, so whoever sees the name on the bus can
    // already call it. ExportAllSlots offers only RegisterStatusNotifierItem: answerHeld() and
    // refuseHeld() are plain methods and stay out of the bus's reach.
    QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher.get(),
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(Watcher));
}

// Makes every call from the host's side and returns the reply as it came. An error or a timeout
// after five seconds is returned as an ErrorMessage, not reported as a failure, so callers check
// the type where it matters. Since events run during the wait, timers and slots of the test may
// fire before this returns.
QDBusMessage TestStatusNotifierItem::hostCall(const QString &service, const QString &path, const QString &interface,
                                              const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // The item answers on this thread: the host's wait lets its events run.
    return m_hostBus.call(call, QDBus::BlockWithGui, 5000);
}

// The result is still wrapped in a QDBusVariant, as Get delivers it; pass it to plain() for the
// value or to innerSignature() for the wire form. An error reply gives an invalid QVariant. The
// item has to be registered, because it is called by its current service name.
QVariant TestStatusNotifierItem::itemProperty(const QString &name)
{
    const QDBusMessage reply = hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), Properties,
                                        QStringLiteral("Get"), {ItemInterface, name});
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
}

// Where the item says its menu is.
QString TestStatusNotifierItem::menuPath()
{
    // Unwraps the reply's variant, then the object path inside it. If any step finds another type,
    // the result is an empty path.
    return itemProperty(QStringLiteral("Menu")).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
}

// The menu's entries as a host reads them: a list of (id, properties, children).
QVariantList TestStatusNotifierItem::menuEntries()
{
    // Asks for everything below the root: parent 0, depth -1 for all levels, and an empty name
    // list for all properties.
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(), MenuInterface, QStringLiteral("GetLayout"),
                                        {0, -1, QStringList()});
    // The exact signature is part of the test: a layout in another wire form yields no entries,
    // and the callers' comparisons then fail.
    if (reply.signature() != QLatin1String("u(ia{sv}av)"))
        return {};
    // Argument 0 is the revision and argument 1 the root entry; the root's third field, index 2,
    // holds its children.
    return plain(reply.arguments().value(1)).toList().value(2).toList();
}

// The revision the menu's layout is at, as GetLayout tells a host.
uint TestStatusNotifierItem::layoutRevision()
{
    // Depth 0 leaves out the children, as only the revision in argument 0 is wanted.
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(), MenuInterface, QStringLiteral("GetLayout"),
                                        {0, 0, QStringList()});
    return reply.arguments().value(0).toUInt();
}

// Searches by the label as it goes over the bus, with an underscore before the access key:
// "B_eenden", not "B&eenden". Gives the first match, or -1 when there is none, which is no valid
// id.
int TestStatusNotifierItem::entryId(const QString &label)
{
    const QVariantList entries = menuEntries();
    for (const QVariant &entry : entries) {
        if (propertiesOf(entry).value(QStringLiteral("label")).toString() == label)
            return entry.toList().value(0).toInt();
    }
    return -1;
}

void TestStatusNotifierItem::registerItem()
{
    // The spy has to exist before registerOn(), and QTRY_COMPARE has to run the event loop,
    // because item and watcher both do their work on this thread. The watcher must be set to
    // Accept, as it is after init().
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    m_item->registerOn(m_itemBus);
    QTRY_COMPARE(registered.count(), 1);
}

// The bus daemon answers with the unique name of the owning connection, which can be compared with
// baseService(). A name nobody owns brings an error, turned into an empty string here.
QString TestStatusNotifierItem::ownerOf(const QString &name)
{
    const QDBusMessage reply = hostCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {name});
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

// "why" is a part the refusal's text must contain. For a refusing watcher that covers both the
// error's name and its message, joined by a colon.
void TestStatusNotifierItem::registration_data()
{
    QTest::addColumn<bool>("watcherOnBus");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("why");
    QTest::newRow("the watcher takes the icon") << true << int(TestWatcher::Accept) << true << QString();
    QTest::newRow("the watcher refuses the icon")
        << true << int(TestWatcher::Refuse) << false << "org.example.Watcher.Refused: no room";
    QTest::newRow("no watcher on the bus") << false << int(TestWatcher::Accept) << false
                                           << "org.freedesktop.DBus.Error.NameHasNoOwner";
    QTest::newRow("the watcher never answers") << true << int(TestWatcher::Hold) << false
                                               << "org.freedesktop.DBus.Error.NoReply";
}

void TestStatusNotifierItem::registration()
{
    QFETCH(bool, watcherOnBus);
    QFETCH(int, answer);
    QFETCH(bool, taken);
    QFETCH(QString, why);
    // Only the name is given up; the watcher's object and connection stay. The answer column has
    // no effect in that row.
    if (!watcherOnBus)
        QVERIFY(m_watcherBus.unregisterService(Watcher));
    else
        m_watcher->answer = TestWatcher::Answer(answer);
    // Shortened so that the row with the silent watcher ends well before QTRY_COMPARE gives up
    // waiting.
    m_item->setRegistrationTimeLimit(500);
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    QSignalSpy refused(m_item.get(), &StatusNotifierItem::refused);

    m_item->registerOn(m_itemBus);
    // Never within the call itself.
    QCOMPARE(registered.count() + refused.count(), 0);
    // Waiting for the sum ends with either outcome, so a wrong one is reported at once by the
    // checks below and not after a timeout.
    QTRY_COMPARE(registered.count() + refused.count(), 1);

    QCOMPARE(registered.count(), taken ? 1 : 0);
    QCOMPARE(m_item->isRegistered(), taken);
    if (!taken)
        QVERIFY2(refused.at(0).at(0).toString().contains(why), qPrintable(refused.at(0).at(0).toString()));
}

void TestStatusNotifierItem::registersByItsOwnName()
{
    registerItem();
    // The watcher is given a name of the item's own, which its connection owns.
    QCOMPARE(m_watcher->services.size(), 1);
    // The name is the process id and a number after a fixed start, such as
    // org.kde.StatusNotifierItem-4242-1 for process 4242. The anchors reject anything before or
    // after it, and the doubled backslashes keep the dots literal.
    const QString service = m_watcher->services.at(0);
    const QRegularExpression form(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$")
                                      .arg(QCoreApplication::applicationPid()));
    QVERIFY2(form.match(service).hasMatch(), qPrintable(service));
    QCOMPARE(ownerOf(service), m_itemBus.baseService());
    // And a host finds the item at the path hosts look under for such a name.
    const QDBusMessage reply = hostCall(service, QStringLiteral("/StatusNotifierItem"), Properties,
                                        QStringLiteral("Get"), {ItemInterface, QStringLiteral("Id")});
    QCOMPARE(plain(reply.arguments().value(0)).toString(), QStringLiteral("tickora"));
}

void TestStatusNotifierItem::lateAnswerIsHeard()
{
    // The watcher answers from an event of this thread: an item that waited on this thread for
    // its answer would never see it.
    m_watcher->answer = TestWatcher::Hold;
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    QSignalSpy refused(m_item.get(), &StatusNotifierItem::refused);
    QTimer answering;
    answering.setInterval(100);
    // Until the item's call has arrived there is nothing to answer, so the timer looks again every
    // 100 ms. It stops after the first answer, as a second reply to the same call would be
    // meaningless.
    connect(&answering, &QTimer::timeout, this, [this, &answering] {
        if (m_watcher->held.isEmpty())
            return;
        m_watcher->answerHeld(0);
        answering.stop();
    });
    answering.start();
    m_item->registerOn(m_itemBus);
    QTRY_COMPARE(registered.count(), 1);
    QCOMPARE(refused.count(), 0);
    QVERIFY(m_item->isRegistered());
}

void TestStatusNotifierItem::unansweredRegistrationHoldsNothing()
{
    m_watcher->answer = TestWatcher::Hold;
    m_item->setRegistrationTimeLimit(500);
    int ticks = 0;
    // -1 means not refused yet. It differs from 0, which would mean a refusal before a single
    // tick, the sign of a blocked thread that the check below looks for.
    int ticksAtRefusal = -1;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    connect(m_item.get(), &StatusNotifierItem::refused, this, [&] { ticksAtRefusal = ticks; });
    ticker.start();
    m_item->registerOn(m_itemBus);
    QTRY_VERIFY(ticksAtRefusal >= 0);
    // The GUI thread went on with its timers while the watcher kept silent.
    QVERIFY2(ticksAtRefusal > 0, "the timer never fired before the refusal");
    QVERIFY(!m_item->isRegistered());
}

void TestStatusNotifierItem::earlierAttemptsAnswerCountsForNothing_data()
{
    QTest::addColumn<bool>("registeredAnew");
    // The session moved on (a new bus, the tray gone) before the watcher answered.
    QTest::newRow("withdrawn before the answer") << false;
    QTest::newRow("registered anew before the answer") << true;
}

void TestStatusNotifierItem::earlierAttemptsAnswerCountsForNothing()
{
    QFETCH(bool, registeredAnew);
    m_watcher->answer = TestWatcher::Hold;
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    QSignalSpy refused(m_item.get(), &StatusNotifierItem::refused);
    m_item->registerOn(m_itemBus);
    // The first call must have reached the watcher before the test goes on; otherwise there would
    // be no earlier attempt to answer late.
    QTRY_COMPARE(m_watcher->held.size(), 1);
    if (registeredAnew) {
        m_item->registerOn(m_itemBus);
        QTRY_COMPARE(m_watcher->held.size(), 2);
        // The first attempt's refusal is old news; the second's answer, sent after it, counts.
        m_watcher->refuseHeld(0);
        // Both replies leave on one connection, and the bus keeps their order. Once registered()
        // has come for the second, the refusal of the first has arrived too, so the check that
        // refused() stayed silent means something.
        m_watcher->answerHeld(1);
        QTRY_COMPARE(registered.count(), 1);
        QVERIFY(m_item->isRegistered());
    } else {
        m_item->withdraw();
        m_watcher->answerHeld(0);
        // A call the item is known to answer, made after the watcher's answer has gone out.
        m_item->registerOn(m_itemBus);
        // The new attempt is held as well and gets no answer, so a registered() counted below
        // could come only from the withdrawn one.
        QTRY_COMPARE(m_watcher->held.size(), 2);
        QCOMPARE(registered.count(), 0);
        QVERIFY(!m_item->isRegistered());
    }
    QCOMPARE(refused.count(), 0);
}

// The three flags say what happens between the first registration and the second. A new bus always
// brings a new connection, as the old one died with its daemon.
void TestStatusNotifierItem::registerAgain_data()
{
    QTest::addColumn<bool>("withdrawFirst");
    QTest::addColumn<bool>("newConnection");
    QTest::addColumn<bool>("newBus");
    QTest::newRow("the watcher changed owner: the same connection") << false << false << false;
    QTest::newRow("withdrawn, then a new connection") << true << true << false;
    QTest::newRow("a new connection without withdrawing") << false << true << false;
    QTest::newRow("the bus ended and a new one began") << false << true << true;
}

void TestStatusNotifierItem::registerAgain()
{
    QFETCH(bool, withdrawFirst);
    QFETCH(bool, newConnection);
    QFETCH(bool, newBus);
    registerItem();
    // Both are kept before m_itemBus may be replaced: the copy to watch the old connection end,
    // the unique name to call it directly later.
    const QDBusConnection first = m_itemBus;
    const QString firstOwner = m_itemBus.baseService();

    if (newBus) {
        m_bus->stop();
        // The client notices the closed socket only when its events run, hence the waiting form.
        QTRY_VERIFY(!first.isConnected());
        // The old bus is put aside, not destroyed, since its destructor would disconnect the names
        // while the item is still registered on one of them. The item must cope with a connection
        // that has ended but not been taken away.
        m_endedBus = std::move(m_bus);
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(m_bus->running());
        m_hostBus = m_bus->connect(QStringLiteral("host"));
        // Replaces m_watcher as well, so its list of services starts empty on the new bus.
        startWatcher(m_bus->connect(QStringLiteral("watcher")));
    }
    if (withdrawFirst) {
        m_item->withdraw();
        QVERIFY(!m_item->isRegistered());
    }
    if (newConnection)
        m_itemBus = m_bus->connect(QStringLiteral("item"));

    // Created after the first registration, so it counts the second one alone.
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    m_item->registerOn(m_itemBus);
    // Registering anew drops the earlier state at once; the item counts as registered again only
    // when the new answer comes.
    QVERIFY(!m_item->isRegistered());
    QTRY_COMPARE(registered.count(), 1);
    QVERIFY(m_item->isRegistered());
    // On an unchanged bus the watcher has heard both attempts, so the last entry is the one to
    // compare.
    QCOMPARE(m_watcher->services.last(), m_item->serviceName());
    QCOMPARE(ownerOf(m_item->serviceName()), m_itemBus.baseService());
    QCOMPARE(plain(itemProperty(QStringLiteral("Title"))).toString(), QStringLiteral("Varnholt Tickora"));
    // On a new bus the old unique name means nothing to the host, so the check is limited to the
    // same bus. There the old connection is still open and is called by its unique name, which
    // gets past any released service name: the error shows that the object itself is gone from it.
    if (newConnection && !newBus) {
        // The old connection no longer carries the item.
        const QDBusMessage old = hostCall(firstOwner, QStringLiteral("/StatusNotifierItem"), Properties,
                                          QStringLiteral("Get"), {ItemInterface, QStringLiteral("Title")});
        QCOMPARE(old.type(), QDBusMessage::ErrorMessage);
    }
}

void TestStatusNotifierItem::goingLetsGoOfTheName_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("withdrawn") << false;
    QTest::newRow("destroyed") << true;
}

void TestStatusNotifierItem::goingLetsGoOfTheName()
{
    QFETCH(bool, destroyed);
    registerItem();
    // Copied now, because in one row the item no longer exists when the name is looked up.
    const QString service = m_item->serviceName();
    QCOMPARE(ownerOf(service), m_itemBus.baseService());
    // Watchers and hosts drop an icon when its name goes; the connection itself lives on.
    if (destroyed) {
        m_item.reset();
    } else {
        m_item->withdraw();
        QVERIFY(!m_item->isRegistered());
    }
    // An empty owner means the daemon knows the name no longer. The open connection checked next
    // shows that the item released the name itself and did not lose it through a disconnect.
    QTRY_COMPARE(ownerOf(service), QString());
    QVERIFY(m_itemBus.isConnected());
}

void TestStatusNotifierItem::itemProperties()
{
    registerItem();
    // One GetAll brings all properties as a dictionary, which plain() turns into a map by property
    // name.
    const QDBusMessage reply = hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), Properties,
                                        QStringLiteral("GetAll"), {ItemInterface});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QVariantMap all = plain(reply.arguments().value(0)).toMap();
    QCOMPARE(all.value(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
    QCOMPARE(all.value(QStringLiteral("Id")).toString(), QStringLiteral("tickora"));
    QCOMPARE(all.value(QStringLiteral("Title")).toString(), QStringLiteral("Varnholt Tickora"));
    QCOMPARE(all.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QCOMPARE(all.value(QStringLiteral("ItemIsMenu")), QVariant(false));
    QCOMPARE(all.value(QStringLiteral("WindowId")), QVariant(0));
    QCOMPARE(all.value(QStringLiteral("IconName")), QVariant(QString()));
    QCOMPARE(all.value(QStringLiteral("AttentionIconName")), QVariant(QString()));
    QCOMPARE(all.value(QStringLiteral("OverlayIconName")), QVariant(QString()));
    QCOMPARE(all.value(QStringLiteral("AttentionIconPixmap")).toList().size(), 0);
    QCOMPARE(all.value(QStringLiteral("OverlayIconPixmap")).toList().size(), 0);

    // The wire forms trays parse.
    QCOMPARE(innerSignature(itemProperty(QStringLiteral("IconPixmap"))), QStringLiteral("a(iiay)"));
    QCOMPARE(innerSignature(itemProperty(QStringLiteral("ToolTip"))), QStringLiteral("(sa(iiay)ss)"));
    QCOMPARE(innerSignature(itemProperty(QStringLiteral("Menu"))), QStringLiteral("o"));

    // The menu the item names answers as dbusmenu version 3.
    const QString menuPath = all.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    const QDBusMessage menu = hostCall(m_item->serviceName(), menuPath, Properties, QStringLiteral("GetAll"),
                                       {MenuInterface});
    const QVariantMap menuProperties = plain(menu.arguments().value(0)).toMap();
    QCOMPARE(menuProperties.value(QStringLiteral("Version")), QVariant(3u));
    QCOMPARE(menuProperties.value(QStringLiteral("Status")).toString(), QStringLiteral("normal"));
    QCOMPARE(menuProperties.value(QStringLiteral("TextDirection")).toString(), QStringLiteral("ltr"));
    QCOMPARE(menuProperties.value(QStringLiteral("IconThemePath")).toList(), QVariantList());
}

void TestStatusNotifierItem::iconPictures()
{
    registerItem();
    const QVariantList pictures = plain(itemProperty(QStringLiteral("IconPixmap"))).toList();
    QList<QSize> sizes;
    for (const QVariant &picture : pictures) {
        const QVariantList fields = picture.toList();
        const int width = fields.value(0).toInt();
        const int height = fields.value(1).toInt();
        sizes.append(QSize(width, height));
        const QByteArray argb = fields.value(2).toByteArray();
        // Four bytes a pixel and no padding at the ends of rows: a 16 by 16 picture has exactly
        // 1024 bytes.
        QCOMPARE(argb.size(), width * height * 4);
        // Alpha, red, green, blue, in this order whatever the machine's byte order.
        const qsizetype middle = ((height / 2) * width + width / 2) * 4;
        // In a 16 by 16 picture the middle pixel starts at byte (8 * 16 + 8) * 4 = 544. Its four
        // bytes are full alpha, then the 11, 22, 33 that init() painted.
        QCOMPARE(argb.mid(middle, 4), QByteArray("\xff\x11\x22\x33", 4));
    }
    // Compares number, order and sizes together: smallest first, and no further picture.
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}}));
}

void TestStatusNotifierItem::toolTip()
{
    // A tip set before the item is on the bus is there when a host first looks.
    m_item->setToolTip(QStringLiteral("@270://40"));
    registerItem();
    // The four fields follow the signature (sa(iiay)ss): icon name, icon pictures, title and text.
    // The tip travels as the title, at index 2, and the others are empty.
    QCOMPARE(plain(itemProperty(QStringLiteral("ToolTip"))).toList(),
             (QVariantList{QString(), QVariantList(), QStringLiteral("@270://40"), QString()}));

    Heard newToolTip;
    QVERIFY(m_hostBus.connect(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface,
                              QStringLiteral("NewToolTip"), &newToolTip, SLOT(hear(QDBusMessage))));
    m_item->setToolTip(QStringLiteral("@270://41"));
    QTRY_COMPARE(newToolTip.count, 1);
    QCOMPARE(plain(itemProperty(QStringLiteral("ToolTip"))).toList().value(2).toString(), QStringLiteral("@270://41"));
    // Twenty ticks a second mostly repeat the tip: a repeat is no news. Signals arrive in order,
    // so a signal for the repeat would come before the next change's.
    m_item->setToolTip(QStringLiteral("@270://41"));
    m_item->setToolTip(QStringLiteral("@270://42"));
    // One signal for 41, none for its repeat and one for 42 make 2. A signal for the repeat would
    // have brought the count to 2 too early, and the tip read below could then still be 41 or the
    // count go on to 3.
    QTRY_COMPARE(newToolTip.count, 2);
    QCOMPARE(plain(itemProperty(QStringLiteral("ToolTip"))).toList().value(2).toString(), QStringLiteral("@270://42"));
}

// "menuRequests" lists the points at which the menu must be asked for; an empty list means not at
// all.
void TestStatusNotifierItem::hostCalls_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<int>("activations");
    QTest::addColumn<QList<QPoint>>("menuRequests");
    QTest::newRow("Activate is a click that shows the clock") << "Activate" << QVariantList{5, 6} << 1 << QList<QPoint>();
    QTest::newRow("ContextMenu asks for the menu at its point")
        << "ContextMenu" << QVariantList{120, 34} << 0 << QList<QPoint>{{120, 34}};
    QTest::newRow("SecondaryActivate does nothing") << "SecondaryActivate" << QVariantList{5, 6} << 0 << QList<QPoint>();
    QTest::newRow("Scroll does nothing") << "Scroll" << QVariantList{3, QStringLiteral("vertical")} << 0
                                         << QList<QPoint>();
}

void TestStatusNotifierItem::hostCalls()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(int, activations);
    QFETCH(QList<QPoint>, menuRequests);
    registerItem();
    QSignalSpy activated(m_item.get(), &StatusNotifierItem::activated);
    QSignalSpy contextMenuRequested(m_item.get(), &StatusNotifierItem::contextMenuRequested);
    const QDBusMessage reply = hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface,
                                        method, arguments);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // A last request at a point of its own: once it is heard, so is everything the call above caused.
    hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface,
             QStringLiteral("ContextMenu"), {-7, -7});
    // Looks for the marker's point and not for a count, since the call under test may have asked
    // for the menu itself. No row uses (-7, -7).
    QTRY_VERIFY(!contextMenuRequested.isEmpty()
                && contextMenuRequested.last().at(0).toPoint() == QPoint(-7, -7));
    QCOMPARE(activated.count(), activations);
    QList<QPoint> points;
    for (const QList<QVariant> &request : std::as_const(contextMenuRequested))
        points.append(request.at(0).toPoint());
    // Drops the marker before comparing. In the ContextMenu row the points are (120, 34) and (-7,
    // -7), and (120, 34) is left.
    points.removeLast();
    QCOMPARE(points, menuRequests);
}

void TestStatusNotifierItem::menuLayout()
{
    registerItem();
    const QVariantList entries = menuEntries();
    QStringList seen;
    for (const QVariant &entry : entries) {
        const QVariantMap properties = propertiesOf(entry);
        // A separator is known by its type property; every other entry is listed by its label, so
        // order and wording are compared in one go.
        if (properties.value(QStringLiteral("type")) == QLatin1String("separator"))
            seen.append(QStringLiteral("separator"));
        else
            seen.append(properties.value(QStringLiteral("label")).toString());
        QCOMPARE(properties.value(QStringLiteral("enabled")), QVariant(true));
        QCOMPARE(properties.value(QStringLiteral("visible")), QVariant(true));
        // The third field holds an entry's children, and this menu has no submenus.
        QCOMPARE(entry.toList().value(2).toList(), QVariantList());
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("Uhrzeit an_zeigen"), QStringLiteral("Ein_stellungen"),
                                QStringLiteral("separator"), QStringLiteral("B_eenden")}));
    // Ids tell the entries apart.
    QSet<int> ids;
    // A set drops duplicates, so four ids in it mean four different ones. 0 must not be among
    // them, since it stands for the menu itself.
    for (const QVariant &entry : entries)
        ids.insert(entry.toList().value(0).toInt());
    QCOMPARE(ids.size(), 4);
    QVERIFY(!ids.contains(0));
}

// Each row sets up one entry and names the single property to look at, with the value a host must
// see.
void TestStatusNotifierItem::entryProperties_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("an ampersand marks the access key")
        << "Uhrzeit an&zeigen" << true << true << false << "label" << QVariant(QStringLiteral("Uhrzeit an_zeigen"));
    QTest::newRow("two ampersands are one") << "Salz && Pfeffer" << true << true << false << "label"
                                            << QVariant(QStringLiteral("Salz & Pfeffer"));
    QTest::newRow("an underscore is doubled") << "Zeit_zone" << true << true << false << "label"
                                              << QVariant(QStringLiteral("Zeit__zone"));
    QTest::newRow("a disabled entry") << "Aus" << false << true << false << "enabled" << QVariant(false);
    QTest::newRow("a hidden entry") << "Weg" << true << false << false << "visible" << QVariant(false);
    QTest::newRow("a checked entry") << "An" << true << true << true << "toggle-state" << QVariant(1);
    QTest::newRow("a checked entry is a check mark")
        << "An" << true << true << true << "toggle-type" << QVariant(QStringLiteral("checkmark"));
}

void TestStatusNotifierItem::entryProperties()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, checked);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    // Added before registration as the fifth entry, so a host finds it at index 4. A hidden entry
    // is expected there too, marked as not visible instead of being left out.
    QAction *entry = m_menu->addAction(text);
    entry->setEnabled(enabled);
    entry->setVisible(visible);
    // One column drives both calls: an entry that is not checked in these rows is not checkable
    // either.
    entry->setCheckable(checked);
    entry->setChecked(checked);
    registerItem();
    const QVariantMap properties = propertiesOf(menuEntries().value(4));
    QCOMPARE(properties.value(property), value);
    // The same one property on its own, as a host may ask for it.
    const int id = menuEntries().value(4).toList().value(0).toInt();
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(),
                                        MenuInterface, QStringLiteral("GetProperty"), {id, property});
    QCOMPARE(plain(reply.arguments().value(0)), value);
}

// "entry" is the label as the host sees it, with an underscore, and empty for the menu itself.
// "triggered" is the text of the action that must run, with an ampersand, and empty when none may.
void TestStatusNotifierItem::menuEvents_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("eventId");
    QTest::addColumn<QString>("triggered");
    QTest::addColumn<int>("aboutToShow");
    QTest::addColumn<int>("closed");
    QTest::newRow("clicked on Einstellungen runs it")
        << "Event" << "Ein_stellungen" << "clicked" << "Ein&stellungen" << 0 << 0;
    QTest::newRow("clicked on Beenden runs it") << "Event" << "B_eenden" << "clicked" << "B&eenden" << 0 << 0;
    QTest::newRow("hovered over an entry runs nothing") << "Event" << "B_eenden" << "hovered" << "" << 0 << 0;
    QTest::newRow("the menu opened") << "Event" << "" << "opened" << "" << 1 << 0;
    QTest::newRow("the menu closed") << "Event" << "" << "closed" << "" << 0 << 1;
    QTest::newRow("the menu is about to show") << "AboutToShow" << "" << "" << "" << 1 << 0;
    QTest::newRow("a group: the menu opened, Uhrzeit anzeigen clicked")
        << "EventGroup" << "Uhrzeit an_zeigen" << "clicked" << "Uhrzeit an&zeigen" << 1 << 0;
    QTest::newRow("a group: the menu is about to show") << "AboutToShowGroup" << "" << "" << "" << 1 << 0;
}

void TestStatusNotifierItem::menuEvents()
{
    QFETCH(QString, method);
    QFETCH(QString, entry);
    QFETCH(QString, eventId);
    QFETCH(QString, triggered);
    QFETCH(int, aboutToShow);
    QFETCH(int, closed);
    registerItem();
    // Id 0 addresses the menu as a whole; -1 from entryId() would mean the label was not found.
    const int id = entry.isEmpty() ? 0 : entryId(entry);
    QVERIFY(id >= 0);
    QSignalSpy shown(m_item.get(), &StatusNotifierItem::hostMenuAboutToShow);
    QSignalSpy hidden(m_item.get(), &StatusNotifierItem::hostMenuClosed);
    // Counts runs by the action's text, so a click that reaches the wrong entry shows up under
    // another key.
    QMap<QString, int> runs;
    for (QAction *action : m_menu->actions())
        connect(action, &QAction::triggered, this, [&runs, action] { ++runs[action->text()]; });

    // The QDBusVariant inside the QVariant makes the argument go out as a variant, v, and not as a
    // bare integer.
    const QVariant data = QVariant::fromValue(QDBusVariant(0));
    QVariantList arguments;
    if (method == QLatin1String("Event")) {
        arguments = {id, eventId, data, 0u};
    } else if (method == QLatin1String("AboutToShow")) {
        arguments = {id};
    } else if (method == QLatin1String("AboutToShowGroup")) {
        // The typed list is sent as an array of integers, ai; a QVariantList would go out as an
        // array of variants.
        arguments = {QVariant::fromValue(QList<int>{id})};
    } else {
        // The menu opened, then the entry's event, as one group.
        const QList<HostEvent> group{{0, QStringLiteral("opened")}, {id, eventId}};
        arguments = {QVariant::fromValue(group)};
    }
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(),
                                        MenuInterface, method, arguments);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    if (method == QLatin1String("AboutToShow"))
        QCOMPARE(reply.arguments().value(0), QVariant(false));

    // A click on the icon, heard once everything the call above caused has run.
    QSignalSpy activated(m_item.get(), &StatusNotifierItem::activated);
    hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface, QStringLiteral("Activate"),
             {0, 0});
    QTRY_COMPARE(activated.count(), 1);
    // The expected action ran once, and the sum below shows that no other ran. For a click on
    // Einstellungen, "Ein&stellungen" has 1 and the total is 1; for a hover both are 0.
    QCOMPARE(runs.value(triggered), triggered.isEmpty() ? 0 : 1);
    QCOMPARE(std::accumulate(runs.cbegin(), runs.cend(), 0), triggered.isEmpty() ? 0 : 1);
    QCOMPARE(shown.count(), aboutToShow);
    QCOMPARE(hidden.count(), closed);
}

void TestStatusNotifierItem::menuChangesAnnounced()
{
    registerItem();
    QCOMPARE(menuEntries().size(), 4);
    // Read before anything changes, so there is a starting point to compare the announced revision
    // with.
    const uint firstRevision = layoutRevision();
    Heard layoutUpdated;
    Heard propertiesUpdated;
    const QString path = menuPath();
    QVERIFY(m_hostBus.connect(m_item->serviceName(), path, MenuInterface, QStringLiteral("LayoutUpdated"),
                              &layoutUpdated, SLOT(hear(QDBusMessage))));
    QVERIFY(m_hostBus.connect(m_item->serviceName(), path, MenuInterface, QStringLiteral("ItemsPropertiesUpdated"),
                              &propertiesUpdated, SLOT(hear(QDBusMessage))));

    // A new entry changes the menu's shape.
    m_menu->addAction(QStringLiteral("&Neu"));
    QTRY_COMPARE(layoutUpdated.count, 1);
    // The second argument is the parent whose layout changed; 0 stands for the whole menu.
    QCOMPARE(layoutUpdated.last.arguments().value(1), QVariant(0));
    // A host reads the layout again only for a revision newer than the one it holds.
    const uint revision = layoutUpdated.last.arguments().value(0).toUInt();
    QVERIFY2(revision > firstRevision, qPrintable(QStringLiteral("%1 after %2").arg(revision).arg(firstRevision)));
    // Signal and GetLayout must agree, or a host that fetches the layout would end up with another
    // revision than the one announced.
    QCOMPARE(layoutRevision(), revision);
    QCOMPARE(propertiesOf(menuEntries().value(4)).value(QStringLiteral("label")), QVariant(QStringLiteral("_Neu")));

    // A renamed or disabled entry is news of its properties.
    const int id = entryId(QStringLiteral("Ein_stellungen"));
    // The id is looked up before this change, as the old label finds nothing afterwards. The
    // update must carry the same id, so a host can match it to the entry it already shows.
    m_settings->setText(QStringLiteral("Ein&richten"));
    QTRY_COMPARE(propertiesUpdated.count, 1);
    // Argument 0 is a list of (id, properties) pairs, and just the one renamed entry may be in it.
    const QVariantList updated = plain(propertiesUpdated.last.arguments().value(0)).toList();
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.at(0).toList().value(0).toInt(), id);
    QCOMPARE(propertiesOf(updated.at(0)).value(QStringLiteral("label")), QVariant(QStringLiteral("Ein_richten")));
    m_settings->setEnabled(false);
    // The count covers the whole test: one signal for the new text, a second for the disabling.
    QTRY_COMPARE(propertiesUpdated.count, 2);
    QCOMPARE(propertiesOf(plain(propertiesUpdated.last.arguments().value(0)).toList().value(0))
                 .value(QStringLiteral("enabled")),
             QVariant(false));
}

// The rows with 99 count on no entry having that id. In the row with "colour" the id 0 does exist,
// so there the property's name is what is refused.
void TestStatusNotifierItem::unknownEntries_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    // A host may ask after an entry the program has since taken away: it hears an error.
    QTest::newRow("the layout below no entry") << "GetLayout" << QVariantList{99, -1, QStringList()};
    QTest::newRow("a property of no entry") << "GetProperty" << QVariantList{99, QStringLiteral("label")};
    QTest::newRow("a property no entry has") << "GetProperty" << QVariantList{0, QStringLiteral("colour")};
    QTest::newRow("no entry about to show") << "AboutToShow" << QVariantList{99};
    QTest::newRow("a group of events for no entry")
        << "EventGroup" << QVariantList{QVariant::fromValue(QList<HostEvent>{{99, QStringLiteral("clicked")}})};
}

void TestStatusNotifierItem::unknownEntries()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    registerItem();
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(), MenuInterface, method, arguments);
    // Checked before the name, because an ordinary reply has no error name to compare.
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
}

// In a program using Qt Widgets this creates a QApplication before the tests run, which the QMenu
// and QPixmap made in init() need.
QTEST_MAIN(TestStatusNotifierItem)
#include "tst_statusnotifieritem.moc"
