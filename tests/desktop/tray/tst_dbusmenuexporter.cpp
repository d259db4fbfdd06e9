// SPDX-License-Identifier: MIT
// The tray menu offered over the bus, as a host reads it through the item: its properties, its
// entries and theirs, the host's events and calls, changes announced, and entries that are gone.
#include "itemonbus.h"

#include <QtTest>

#include <numeric>

// Plays the tray host against the exported menu: a test puts the item on the bus with
// registerItem(), sends it D-Bus calls through hostCall(), and compares the replies, or the
// signals that come back, with what the program's own QMenu holds. Functions ending in _data fill
// the rows for the test of the same name. Entries are read by position or looked up by label, then
// addressed by the id found there; id 0 is the menu itself. The fixed positions and label lists
// count on the menu starting with the same four entries each time.
class TestDBusMenuExporter : public QObject, public ItemOnBus
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpOnce(); }
    // QtTest runs init() and cleanup() around each data row, not just around each function.
    // entryProperties() leans on this: it adds one entry per row and expects it at index 4 every
    // time.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void menuProperties();
    void menuLayout();
    void entryProperties_data();
    void entryProperties();
    void menuEvents_data();
    void menuEvents();
    void menuChangesAnnounced();
    void unknownEntries_data();
    void unknownEntries();
};

// The menu the item names answers as dbusmenu version 3.
void TestDBusMenuExporter::menuProperties()
{
    registerItem();
    const QDBusMessage menu = hostCall(m_item->serviceName(), menuPath(), Properties, QStringLiteral("GetAll"),
                                       {MenuInterface});
    const QVariantMap menuProperties = plain(menu.arguments().value(0)).toMap();
    QCOMPARE(menuProperties.value(QStringLiteral("Version")), QVariant(3u));
    QCOMPARE(menuProperties.value(QStringLiteral("Status")).toString(), QStringLiteral("normal"));
    QCOMPARE(menuProperties.value(QStringLiteral("TextDirection")).toString(), QStringLiteral("ltr"));
    QCOMPARE(menuProperties.value(QStringLiteral("IconThemePath")).toList(), QVariantList());
}

// Reduces each entry to its label, or to the word "separator", so that one list comparison checks
// number, order and kind together.
void TestDBusMenuExporter::menuLayout()
{
    registerItem();
    const QVariantList entries = menuEntries();
    QStringList seen;
    for (const QVariant &entry : entries) {
        const QVariantMap properties = propertiesOf(entry);
        if (properties.value(QStringLiteral("type")) == QLatin1String("separator"))
            seen.append(QStringLiteral("separator"));
        else
            seen.append(properties.value(QStringLiteral("label")).toString());
        // Asked of the separator too, not only of the entries with a label.
        QCOMPARE(properties.value(QStringLiteral("enabled")), QVariant(true));
        QCOMPARE(properties.value(QStringLiteral("visible")), QVariant(true));
        // An entry is a list of id, properties and children; this menu is flat, so the third part
        // is empty.
        QCOMPARE(entry.toList().value(2).toList(), QVariantList());
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("Uhrzeit an_zeigen"), QStringLiteral("Ein_stellungen"),
                                QStringLiteral("separator"), QStringLiteral("B_eenden")}));
    // Ids tell the entries apart.
    QSet<int> ids;
    // The set drops duplicates: with ids 1, 2, 2, 3 it would hold three values and the size check
    // would fail.
    for (const QVariant &entry : entries)
        ids.insert(entry.toList().value(0).toInt());
    QCOMPARE(ids.size(), 4);
    // 0 addresses the menu itself, so an entry with that id could not be told from it. An id that
    // is missing or no number also reads as 0 and is caught here.
    QVERIFY(!ids.contains(0));
}

// Each row describes one entry to add and names the one property to look at, with the value a host
// should read.
void TestDBusMenuExporter::entryProperties_data()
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
    // The underscore marks the access key in a dbusmenu label, so a literal one has to be sent
    // twice or the host would underline the "z" of "zone".
    QTest::newRow("an underscore is doubled") << "Zeit_zone" << true << true << false << "label"
                                              << QVariant(QStringLiteral("Zeit__zone"));
    QTest::newRow("a disabled entry") << "Aus" << false << true << false << "enabled" << QVariant(false);
    QTest::newRow("a hidden entry") << "Weg" << true << false << false << "visible" << QVariant(false);
    QTest::newRow("a checked entry") << "An" << true << true << true << "toggle-state" << QVariant(1);
    QTest::newRow("a checked entry is a check mark")
        << "An" << true << true << true << "toggle-type" << QVariant(QStringLiteral("checkmark"));
}

void TestDBusMenuExporter::entryProperties()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, checked);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    // Added before the item is registered, so the entry is there from the host's first read. It
    // goes behind the four standing entries, at indexes 0 to 3, and so has index 4.
    QAction *entry = m_menu->addAction(text);
    entry->setEnabled(enabled);
    entry->setVisible(visible);
    entry->setCheckable(checked);
    entry->setChecked(checked);
    registerItem();
    const QVariantMap properties = propertiesOf(menuEntries().value(4));
    QCOMPARE(properties.value(property), value);
    // The same one property on its own, as a host may ask for it.
    const int id = menuEntries().value(4).toList().value(0).toInt();
    // The single answer must match the value found in the layout above; a change to how one is
    // made has to hold for the other.
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(),
                                        MenuInterface, QStringLiteral("GetProperty"), {id, property});
    QCOMPARE(plain(reply.arguments().value(0)), value);
}

// The entry column holds the label as the host sees it, with "_", and triggered the action's text
// as the program set it, with "&". An empty entry means the menu itself, an empty triggered that
// no action may run. The three numbers are how often each signal is expected.
void TestDBusMenuExporter::menuEvents_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("eventId");
    QTest::addColumn<QString>("triggered");
    QTest::addColumn<int>("aboutToShow");
    QTest::addColumn<int>("prepared");
    QTest::addColumn<int>("closed");
    QTest::newRow("clicked on Einstellungen runs it")
        << "Event" << "Ein_stellungen" << "clicked" << "Ein&stellungen" << 0 << 0 << 0;
    QTest::newRow("clicked on Beenden runs it") << "Event" << "B_eenden" << "clicked" << "B&eenden" << 0 << 0 << 0;
    QTest::newRow("hovered over an entry runs nothing") << "Event" << "B_eenden" << "hovered" << "" << 0 << 0 << 0;
    QTest::newRow("the menu opened") << "Event" << "" << "opened" << "" << 1 << 0 << 0;
    QTest::newRow("the menu closed") << "Event" << "" << "closed" << "" << 0 << 0 << 1;
    // Asked by most trays as they draw the menu, by some with nothing shown: told apart, with the
    // host that asked, for the tray icon to judge.
    QTest::newRow("the menu is to be made ready") << "AboutToShow" << "" << "" << "" << 0 << 1 << 0;
    QTest::newRow("a group: the menu opened, Uhrzeit anzeigen clicked")
        << "EventGroup" << "Uhrzeit an_zeigen" << "clicked" << "Uhrzeit an&zeigen" << 1 << 0 << 0;
    QTest::newRow("a group: the menu is to be made ready") << "AboutToShowGroup" << "" << "" << "" << 0 << 1 << 0;
}

// Sends the row's call, waits until its effects must have arrived, then compares what ran and
// which signals came.
void TestDBusMenuExporter::menuEvents()
{
    QFETCH(QString, method);
    QFETCH(QString, entry);
    QFETCH(QString, eventId);
    QFETCH(QString, triggered);
    QFETCH(int, aboutToShow);
    QFETCH(int, prepared);
    QFETCH(int, closed);
    registerItem();
    const int id = entry.isEmpty() ? 0 : entryId(entry);
    QVERIFY(id >= 0);
    // A spy records only what is emitted after it is made, so these and the connections below come
    // before the call.
    QSignalSpy shown(m_item.get(), &StatusNotifierItem::hostMenuAboutToShow);
    QSignalSpy hidden(m_item.get(), &StatusNotifierItem::hostMenuClosed);
    QSignalSpy madeReady(m_item.get(), &StatusNotifierItem::hostMenuPrepared);
    QMap<QString, int> runs;
    for (QAction *action : m_menu->actions())
        connect(action, &QAction::triggered, this, [&runs, action] { ++runs[action->text()]; });

    // The event's data is a variant on the wire. Without the QDBusVariant the 0 would go out as a
    // plain integer and the call's signature would not match.
    const QVariant data = QVariant::fromValue(QDBusVariant(0));
    QVariantList arguments;
    if (method == QLatin1String("Event")) {
        // The last argument is unsigned in the signature, hence 0u and not 0.
        arguments = {id, eventId, data, 0u};
    } else if (method == QLatin1String("AboutToShow")) {
        arguments = {id};
    } else if (method == QLatin1String("AboutToShowGroup")) {
        // A typed list goes out as an array of integers; a plain QVariantList would go out as an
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
    // Many rows expect a count of 0, which cannot be waited for: it holds before anything has
    // happened. Waiting for this later click instead gives an unwanted signal time to show up.
    hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), ItemInterface, QStringLiteral("Activate"),
             {0, 0});
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(runs.value(triggered), triggered.isEmpty() ? 0 : 1);
    // The line above shows that the right action ran once; the sum shows that no other did. If a
    // click on "B_eenden" also ran a second action, the sum would be 2.
    QCOMPARE(std::accumulate(runs.cbegin(), runs.cend(), 0), triggered.isEmpty() ? 0 : 1);
    QCOMPARE(shown.count(), aboutToShow);
    QCOMPARE(hidden.count(), closed);
    QCOMPARE(madeReady.count(), prepared);
    // The first signal is read only where one is expected; the count compared above has then made
    // sure it exists.
    if (prepared)
        QCOMPARE(madeReady.at(0).at(0).toString(), m_hostBus.baseService());
}

// Checks the two kinds of news in turn, on one menu. The counts run on through the test, so the
// second property change is expected as 2.
void TestDBusMenuExporter::menuChangesAnnounced()
{
    registerItem();
    QCOMPARE(menuEntries().size(), 4);
    // Read before the change, as the mark the announced revision must pass.
    const uint firstRevision = layoutRevision();
    Heard layoutUpdated;
    Heard propertiesUpdated;
    const QString path = menuPath();
    // Both subscriptions stand before the first change, or its signal could be missed.
    QVERIFY(m_hostBus.connect(m_item->serviceName(), path, MenuInterface, QStringLiteral("LayoutUpdated"),
                              &layoutUpdated, SLOT(hear(QDBusMessage))));
    QVERIFY(m_hostBus.connect(m_item->serviceName(), path, MenuInterface, QStringLiteral("ItemsPropertiesUpdated"),
                              &propertiesUpdated, SLOT(hear(QDBusMessage))));

    // A new entry changes the menu's shape.
    m_menu->addAction(QStringLiteral("&Neu"));
    QTRY_COMPARE(layoutUpdated.count, 1);
    // The second argument names the entry whose children changed; 0 says it is the top level.
    QCOMPARE(layoutUpdated.last.arguments().value(1), QVariant(0));
    // A host reads the layout again only for a revision newer than the one it holds.
    const uint revision = layoutUpdated.last.arguments().value(0).toUInt();
    QVERIFY2(revision > firstRevision, qPrintable(QStringLiteral("%1 after %2").arg(revision).arg(firstRevision)));
    // The revision announced and the one a fresh read reports must agree, or a host could not tell
    // that it is up to date.
    QCOMPARE(layoutRevision(), revision);
    QCOMPARE(propertiesOf(menuEntries().value(4)).value(QStringLiteral("label")), QVariant(QStringLiteral("_Neu")));

    // A renamed or disabled entry is news of its properties.
    const int id = entryId(QStringLiteral("Ein_stellungen"));
    m_settings->setText(QStringLiteral("Ein&richten"));
    QTRY_COMPARE(propertiesUpdated.count, 1);
    const QVariantList updated = plain(propertiesUpdated.last.arguments().value(0)).toList();
    // Only the renamed entry is listed, not the whole menu.
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.at(0).toList().value(0).toInt(), id);
    QCOMPARE(propertiesOf(updated.at(0)).value(QStringLiteral("label")), QVariant(QStringLiteral("Ein_richten")));
    m_settings->setEnabled(false);
    QTRY_COMPARE(propertiesUpdated.count, 2);
    QCOMPARE(propertiesOf(plain(propertiesUpdated.last.arguments().value(0)).toList().value(0))
                 .value(QStringLiteral("enabled")),
             QVariant(false));
}

// Each row carries its complete argument list, so calls with different signatures share one test
// body.
void TestDBusMenuExporter::unknownEntries_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    // A host may ask after an entry the program has since taken away: it hears an error.
    QTest::newRow("the layout below no entry") << "GetLayout" << QVariantList{99, -1, QStringList()};
    QTest::newRow("a property of no entry") << "GetProperty" << QVariantList{99, QStringLiteral("label")};
    // Id 0 does exist, so here it is the property's name that is refused.
    QTest::newRow("a property no entry has") << "GetProperty" << QVariantList{0, QStringLiteral("colour")};
    QTest::newRow("no entry about to show") << "AboutToShow" << QVariantList{99};
    QTest::newRow("a group of events for no entry")
        << "EventGroup" << QVariantList{QVariant::fromValue(QList<HostEvent>{{99, QStringLiteral("clicked")}})};
}

// The call must come back as a D-Bus error of this one name; an empty but successful reply fails
// the test.
void TestDBusMenuExporter::unknownEntries()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    registerItem();
    const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(), MenuInterface, method, arguments);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
}

// The menu and its actions need an application object, and the QTRY checks an event loop to wait
// in, so this is not the variant without an application.
QTEST_MAIN(TestDBusMenuExporter)
#include "tst_dbusmenuexporter.moc"
