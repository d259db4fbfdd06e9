// SPDX-License-Identifier: MIT
// The tray item on a private bus, with the test as its watcher and its host: registration and its
// failures, withdrawal and registering anew, the item's properties, its tip and label, and calls.
#include "itemonbus.h"

#include <QRegularExpression>
#include <QtTest>

// Registers a tray item on a private bus and checks what a watcher and a host see of it, the test
// playing both parts. A test first sets how the watcher answers, then registers, then reads the
// item back through calls from the host's connection. Registration ends in one of two signals sent
// after the call returns, so spies are set up beforehand and the QTRY_ macros run the event loop
// until the signal comes. Functions ending in _data fill the table for the test of the same name,
// and init() and cleanup() run around each row, so that rows start from a fixture set up anew.
class TestStatusNotifierItem : public QObject, public ItemOnBus
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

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
    void toolTipAndLabel();
    void hostCalls_data();
    void hostCalls();
};

// The answer travels as an int and is cast back in the test, which spares the enum a metatype of
// its own. "why" is a part of the refusal's text and is left empty where the icon is taken, since
// it is not read there.
void TestStatusNotifierItem::registration_data()
{
    QTest::addColumn<bool>("watcherOnBus");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("why");
    QTest::newRow("the watcher takes the icon") << true << int(TestWatcher::Accept) << true << QString();
    QTest::newRow("the watcher refuses the icon")
        << true << int(TestWatcher::Refuse) << false << "org.example.Watcher.Refused: no room";
    // The answer in this row is a filler: with the watcher's name given up, the test does not set
    // it.
    QTest::newRow("no watcher on the bus") << false << int(TestWatcher::Accept) << false
                                           << "org.freedesktop.DBus.Error.NameHasNoOwner";
    // Nothing comes back here, so the refusal has to come from the item's own time limit.
    QTest::newRow("the watcher never answers") << true << int(TestWatcher::Hold) << false
                                               << "org.freedesktop.DBus.Error.NoReply";
}

void TestStatusNotifierItem::registration()
{
    QFETCH(bool, watcherOnBus);
    QFETCH(int, answer);
    QFETCH(bool, taken);
    QFETCH(QString, why);
    // Giving up the name leaves the watcher's connection open but nobody to be reached under the
    // name, which is the case of a desktop without a tray.
    if (!watcherOnBus)
        QVERIFY(m_watcherBus.unregisterService(Watcher));
    else
        m_watcher->answer = TestWatcher::Answer(answer);
    // Half a second is far below the five seconds QTRY_COMPARE waits by default, so the silent
    // watcher's row ends in a refusal within the wait.
    m_item->setRegistrationTimeLimit(500);
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    QSignalSpy refused(m_item.get(), &StatusNotifierItem::refused);

    m_item->registerOn(m_itemBus);
    // Never within the call itself.
    QCOMPARE(registered.count() + refused.count(), 0);
    // Waiting for the sum ends the wait with whichever signal comes. With the sum at 1 and
    // registered at 0, refused has exactly one entry, so reading its first one below is within
    // range.
    QTRY_COMPARE(registered.count() + refused.count(), 1);

    QCOMPARE(registered.count(), taken ? 1 : 0);
    if (!taken)
        QVERIFY2(refused.at(0).at(0).toString().contains(why), qPrintable(refused.at(0).at(0).toString()));
}

void TestStatusNotifierItem::registersByItsOwnName()
{
    registerItem();
    // The watcher is given a name of the item's own, which its connection owns.
    QCOMPARE(m_watcher->services.size(), 1);
    const QString service = m_watcher->services.at(0);
    // The form holds this process's id and a number: for process 4711,
    // org.kde.StatusNotifierItem-4711-1 would match. The dots are escaped so that they stand for
    // themselves.
    const QRegularExpression form(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$")
                                      .arg(QCoreApplication::applicationPid()));
    QVERIFY2(form.match(service).hasMatch(), qPrintable(service));
    // baseService() is the unique name the bus gave the connection, so equality shows that the
    // item's connection, and no other, owns the name.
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
    // Both spies are needed: a refusal before the late answer would otherwise pass unseen, since
    // the wait below looks at registered alone.
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    QSignalSpy refused(m_item.get(), &StatusNotifierItem::refused);
    QTimer answering;
    answering.setInterval(100);
    // The call may not have reached the watcher at the first timeout, so the timer goes on, every
    // 100 ms, until one is held. It must stop after answering: answered calls stay in the held
    // list, and the next timeout would answer the same call again.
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
}

// Shows that waiting for a silent watcher holds up nothing else on the thread: a 10 ms timer
// counts on while the item waits out its 500 ms, which leaves room for about fifty ticks.
void TestStatusNotifierItem::unansweredRegistrationHoldsNothing()
{
    m_watcher->answer = TestWatcher::Hold;
    m_item->setRegistrationTimeLimit(500);
    int ticks = 0;
    // -1 means not refused yet. Zero has to stay a value of its own: it ends the wait below and
    // then fails the last check with its message, as a refusal that came before any tick.
    int ticksAtRefusal = -1;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    // The count is copied at the moment of the refusal, because the ticker runs on afterwards and
    // would hide a thread that had been blocked until then.
    connect(m_item.get(), &StatusNotifierItem::refused, this, [&] { ticksAtRefusal = ticks; });
    ticker.start();
    m_item->registerOn(m_itemBus);
    QTRY_VERIFY(ticksAtRefusal >= 0);
    // The GUI thread went on with its timers while the watcher kept silent.
    QVERIFY2(ticksAtRefusal > 0, "the timer never fired before the refusal");
}

void TestStatusNotifierItem::earlierAttemptsAnswerCountsForNothing_data()
{
    QTest::addColumn<bool>("registeredAnew");
    // The session moved on (a new bus, the tray gone) before the watcher answered.
    QTest::newRow("withdrawn before the answer") << false;
    QTest::newRow("registered anew before the answer") << true;
}

// Both rows leave a first attempt open at the watcher and let its answer come too late. Neither
// may produce a signal from it: not a refusal in the one, not a registration in the other.
void TestStatusNotifierItem::earlierAttemptsAnswerCountsForNothing()
{
    QFETCH(bool, registeredAnew);
    m_watcher->answer = TestWatcher::Hold;
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    QSignalSpy refused(m_item.get(), &StatusNotifierItem::refused);
    m_item->registerOn(m_itemBus);
    // The first call must be at the watcher before anything else happens, so that index 0 below is
    // surely the first attempt and index 1 the second.
    QTRY_COMPARE(m_watcher->held.size(), 1);
    if (registeredAnew) {
        m_item->registerOn(m_itemBus);
        QTRY_COMPARE(m_watcher->held.size(), 2);
        // The first attempt's refusal is old news; the second's answer, sent after it, counts.
        m_watcher->refuseHeld(0);
        m_watcher->answerHeld(1);
        // The bus keeps the order of messages from one connection to another, so once the
        // acceptance is heard the earlier refusal has arrived too, and the check that refused is
        // still 0 means something.
        QTRY_COMPARE(registered.count(), 1);
    } else {
        m_item->withdraw();
        m_watcher->answerHeld(0);
        // A call the item is known to answer, made after the watcher's answer has gone out.
        m_item->registerOn(m_itemBus);
        // The second attempt is left unanswered, so a registered signal counted here could come
        // only from the answer to the withdrawn one.
        QTRY_COMPARE(m_watcher->held.size(), 2);
        QCOMPARE(registered.count(), 0);
    }
    QCOMPARE(refused.count(), 0);
}

// A new bus goes with a new connection in the last row, because a connection to the ended bus
// cannot be used again. The first row registers a second time on a connection that already carries
// the item.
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
    const QDBusConnection first = m_itemBus;
    // Kept now because m_itemBus may be replaced below, and the unique name is then the one way to
    // address the old connection.
    const QString firstOwner = m_itemBus.baseService();

    if (newBus) {
        m_bus->stop();
        // The item's connection must have noticed the end of its bus before the new one starts, so
        // that the item really registers anew from a lost connection.
        QTRY_VERIFY(!first.isConnected());
        // Moved aside instead of overwritten, so that the ended bus object lives on while its old
        // connections are still around.
        m_endedBus = std::move(m_bus);
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(m_bus->running());
        m_hostBus = m_bus->connect(QStringLiteral("host"));
        // The watcher must be on the new bus before the item registers there, or the item would be
        // refused for want of one.
        startWatcher(m_bus->connect(QStringLiteral("watcher")));
    }
    if (withdrawFirst) {
        // Read before withdrawing, so that the wait below asks about the name that was in use.
        const QString service = m_item->serviceName();
        m_item->withdraw();
        QTRY_COMPARE(ownerOf(service), QString());
    }
    if (newConnection)
        m_itemBus = m_bus->connect(QStringLiteral("item"));

    // Set up after the first registration, so that the count of 1 below belongs to the second.
    QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
    m_item->registerOn(m_itemBus);
    // Never within the call itself.
    QCOMPARE(registered.count(), 0);
    QTRY_COMPARE(registered.count(), 1);
    // The last entry is compared, since a watcher that stayed on through the test has already
    // noted the first registration.
    QCOMPARE(m_watcher->services.last(), m_item->serviceName());
    QCOMPARE(ownerOf(m_item->serviceName()), m_itemBus.baseService());
    QCOMPARE(plain(itemProperty(QStringLiteral("Title"))).toString(), QStringLiteral("Varnholt Tickora"));
    // Left out where the bus is new, as the old unique name means nothing there, and where the
    // connection is the same, as it should still carry the item. The call goes to the unique name
    // because the item's own name now leads to the new connection.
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
    // Copied while the item exists, since one of the rows destroys it before the name is looked up
    // again.
    const QString service = m_item->serviceName();
    QCOMPARE(ownerOf(service), m_itemBus.baseService());
    // Watchers and hosts drop an icon when its name goes; the connection itself lives on.
    if (destroyed) {
        m_item.reset();
    } else {
        m_item->withdraw();
    }
    QTRY_COMPARE(ownerOf(service), QString());
    // A bus also drops the names of a connection that closes. With the connection still up, the
    // name can have gone only by being released.
    QVERIFY(m_itemBus.isConnected());
}

void TestStatusNotifierItem::itemProperties()
{
    registerItem();
    const QDBusMessage reply = hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), Properties,
                                        QStringLiteral("GetAll"), {ItemInterface});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QVariantMap all = plain(reply.arguments().value(0)).toMap();
    QCOMPARE(all.value(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
    QCOMPARE(all.value(QStringLiteral("Id")).toString(), QStringLiteral("tickora"));
    QCOMPARE(all.value(QStringLiteral("Title")).toString(), QStringLiteral("Varnholt Tickora"));
    QCOMPARE(all.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    // Comparing whole QVariants tells a missing property from a false one: a missing key gives an
    // invalid QVariant, which is not equal to QVariant(false), while toBool() would give false for
    // both. The same holds for the zero and the empty names below.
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
    QCOMPARE(innerSignature(itemProperty(QStringLiteral("XAyatanaLabel"))), QStringLiteral("s"));
    QCOMPARE(innerSignature(itemProperty(QStringLiteral("XAyatanaLabelGuide"))), QStringLiteral("s"));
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
        // Four bytes a pixel with no padding between rows: 16 by 16 gives 1024 bytes. Checked
        // first, so that the middle pixel below lies within the data.
        QCOMPARE(argb.size(), width * height * 4);
        // Alpha, red, green, blue, in this order whatever the machine's byte order.
        const qsizetype middle = ((height / 2) * width + width / 2) * 4;
        // For 16 by 16 the middle is pixel 8 * 16 + 8 = 136, at byte 544. An opaque pixel begins
        // with ff, so a picture stored as blue, green, red, alpha would fail here.
        QCOMPARE(argb.mid(middle, 4), QByteArray("\xff\x11\x22\x33", 4));
    }
    // The order counts as well as the sizes. An empty list of pictures, for which the loop checks
    // nothing, fails here.
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}}));
}

void TestStatusNotifierItem::toolTipAndLabel()
{
    const QString guide = QStringLiteral("@888://88");
    // A tip set before the item is on the bus is there when a host first looks, and so is the
    // label beside the icon, the same text.
    m_item->setToolTip(QStringLiteral("@270://40"));
    registerItem();
    // The text goes in the third field, the tip's title; the icon name, the pictures and the
    // longer text stay empty.
    QCOMPARE(plain(itemProperty(QStringLiteral("ToolTip"))).toList(),
             (QVariantList{QString(), QVariantList(), QStringLiteral("@270://40"), QString()}));
    QCOMPARE(plain(itemProperty(QStringLiteral("XAyatanaLabel"))).toString(), QStringLiteral("@270://40"));
    QCOMPARE(plain(itemProperty(QStringLiteral("XAyatanaLabelGuide"))).toString(), guide);

    Heard newToolTip;
    Heard newLabel;
    // The host listens before the tip changes, as a signal sent earlier would be lost to it. Both
    // matches name the item's service, so signals from elsewhere are not counted.
    QVERIFY(m_hostBus.connect(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface,
                              QStringLiteral("NewToolTip"), &newToolTip, SLOT(hear(QDBusMessage))));
    QVERIFY(m_hostBus.connect(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface,
                              QStringLiteral("XAyatanaNewLabel"), &newLabel, SLOT(hear(QDBusMessage))));
    m_item->setToolTip(QStringLiteral("@270://41"));
    QTRY_COMPARE(newToolTip.count, 1);
    QTRY_COMPARE(newLabel.count, 1);
    // Panels take the label from the signal itself.
    QCOMPARE(newLabel.last.signature(), QStringLiteral("ss"));
    QCOMPARE(newLabel.last.arguments(), (QVariantList{QStringLiteral("@270://41"), guide}));
    QCOMPARE(plain(itemProperty(QStringLiteral("ToolTip"))).toList().value(2).toString(), QStringLiteral("@270://41"));
    QCOMPARE(plain(itemProperty(QStringLiteral("XAyatanaLabel"))).toString(), QStringLiteral("@270://41"));
    // Twenty ticks a second mostly repeat the tip: a repeat is no news. Signals arrive in order,
    // so a signal for the repeat would come before the next change's.
    m_item->setToolTip(QStringLiteral("@270://41"));
    m_item->setToolTip(QStringLiteral("@270://42"));
    // Both counts go from 1 to 2 for two calls, the first of them a repeat.
    QTRY_COMPARE(newToolTip.count, 2);
    QTRY_COMPARE(newLabel.count, 2);
    // Had the repeat been signalled, the count could have reached 2 with it, but the last label
    // would then still be the one ending in 41.
    QCOMPARE(newLabel.last.arguments(), (QVariantList{QStringLiteral("@270://42"), guide}));
    QCOMPARE(plain(itemProperty(QStringLiteral("ToolTip"))).toList().value(2).toString(), QStringLiteral("@270://42"));
    QCOMPARE(plain(itemProperty(QStringLiteral("XAyatanaLabel"))).toString(), QStringLiteral("@270://42"));
}

// The last two columns are what the call should cause: how often the item reports an activation,
// and the points at which it asks for a menu.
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
    // Scroll takes a distance and a direction, so its arguments are a number and a text where the
    // others take a point.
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
    // Holds for the calls that do nothing too: they must exist and return normally, as a host
    // would otherwise get an error back.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // A last request at a point of its own: once it is heard, so is everything the call above caused.
    hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface,
             QStringLiteral("ContextMenu"), {-7, -7});
    // No row uses the point -7,-7, so this request cannot be mistaken for one made by the call
    // under test.
    QTRY_VERIFY(!contextMenuRequested.isEmpty()
                && contextMenuRequested.last().at(0).toPoint() == QPoint(-7, -7));
    QCOMPARE(activated.count(), activations);
    QList<QPoint> points;
    for (const QList<QVariant> &request : std::as_const(contextMenuRequested))
        points.append(request.at(0).toPoint());
    // Takes the closing request off again: for ContextMenu the points 120,34 and -7,-7 become
    // 120,34 alone, and for the other rows the list becomes empty.
    points.removeLast();
    QCOMPARE(points, menuRequests);
}

QTEST_MAIN(TestStatusNotifierItem)
#include "tst_statusnotifieritem.moc"
