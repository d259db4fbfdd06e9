// SPDX-License-Identifier: MIT
// The tray item on a bus of the test's own, with the test as its watcher and its host: the bus,
// the watcher's side, values read as the bus carries them, and the calls a host makes.
#pragma once

#include "tests/desktop/privatebus.h"
#include "desktop/tray/statusnotifieritem.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

inline const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
inline const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
inline const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");
inline const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// The watcher's side of registration, answering as told.
class TestWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    enum Answer { Accept, Refuse, Hold };

    explicit TestWatcher(const QDBusConnection &bus) : m_bus(bus) {}

    Answer answer = Accept;
    QStringList services;
    QList<QDBusMessage> held;

    void answerHeld(int index)
    {
        m_bus.send(held.at(index).createReply());
    }

    void refuseHeld(int index)
    {
        m_bus.send(held.at(index).createErrorReply(QStringLiteral("org.example.Watcher.Refused"),
                                                   QStringLiteral("too late")));
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        services.append(service);
        if (answer == Refuse) {
            sendErrorReply(QStringLiteral("org.example.Watcher.Refused"), QStringLiteral("no room"));
        } else if (answer == Hold) {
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
    void hear(const QDBusMessage &message)
    {
        ++count;
        last = message;
    }
};

// A value as the bus carries it, read without the program's own types: structures and arrays
// become lists, dictionaries maps, byte arrays QByteArray.
inline QVariant plain(const QVariant &value);

inline QVariant plain(const QDBusArgument &arg)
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
            const QString key = plain(arg).toString();
            map.insert(key, plain(arg));
            arg.endMapEntry();
        }
        arg.endMap();
        return map;
    }
    default:
        return plain(arg.asVariant());
    }
}

inline QVariant plain(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return plain(value.value<QDBusArgument>());
    return value;
}

// The signature of a value inside a variant, as the bus carries it.
inline QString innerSignature(const QVariant &value)
{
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

inline QDBusArgument &operator<<(QDBusArgument &arg, const HostEvent &event)
{
    arg.beginStructure();
    arg << event.id << event.eventId << QDBusVariant(0) << 0u;
    arg.endStructure();
    return arg;
}

inline const QDBusArgument &operator>>(const QDBusArgument &arg, HostEvent &event)
{
    QDBusVariant data;
    uint timestamp = 0;
    arg.beginStructure();
    arg >> event.id >> event.eventId >> data >> timestamp;
    arg.endStructure();
    return arg;
}

inline QVariantMap propertiesOf(const QVariant &entry)
{
    return entry.toList().value(1).toMap();
}

Q_DECLARE_METATYPE(HostEvent)

// The program's tray menu and an item that offers it, with a watcher and a host on a new private
// bus for each test. A test class derives from it and calls setUp() and tearDown() around each test.
class ItemOnBus
{
protected:
    static void setUpOnce()
    {
        // The item's Id, which trays keep the user's choices under.
        QCoreApplication::setApplicationName(QStringLiteral("tickora"));
        qDBusRegisterMetaType<HostEvent>();
        qDBusRegisterMetaType<QList<HostEvent>>();
    }

    void setUp()
    {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->running(), "dbus-daemon did not start");
        m_itemBus = m_bus->connect(QStringLiteral("item"));
        m_hostBus = m_bus->connect(QStringLiteral("host"));
        QVERIFY(m_itemBus.isConnected());
        QVERIFY(m_hostBus.isConnected());
        startWatcher(m_bus->connect(QStringLiteral("watcher")));

        // The program's tray menu.
        m_menu = std::make_unique<QMenu>();
        m_menu->addAction(QStringLiteral("Uhrzeit an&zeigen"));
        m_settings = m_menu->addAction(QStringLiteral("Ein&stellungen"));
        m_menu->addSeparator();
        m_menu->addAction(QStringLiteral("B&eenden"));

        QPixmap picture(48, 48);
        picture.fill(QColor(0x11, 0x22, 0x33));
        m_item = std::make_unique<StatusNotifierItem>(QIcon(picture), m_menu.get());
    }

    void tearDown()
    {
        m_item.reset();
        m_menu.reset();
        m_watcher.reset();
        m_bus.reset();
        m_endedBus.reset();
    }

    void startWatcher(const QDBusConnection &on)
    {
        QDBusConnection bus(on);
        QVERIFY(bus.isConnected());
        m_watcherBus = bus;
        m_watcher = std::make_unique<TestWatcher>(bus);
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher.get(),
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(Watcher));
    }

    QDBusMessage hostCall(const QString &service, const QString &path, const QString &interface,
                          const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
        call.setArguments(arguments);
        // The item answers on this thread: the host's wait lets its events run.
        return m_hostBus.call(call, QDBus::BlockWithGui, 5000);
    }

    QVariant itemProperty(const QString &name)
    {
        const QDBusMessage reply = hostCall(m_item->serviceName(), QStringLiteral("/StatusNotifierItem"), Properties,
                                            QStringLiteral("Get"), {ItemInterface, name});
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    }

    // Where the item says its menu is.
    QString menuPath()
    {
        return itemProperty(QStringLiteral("Menu")).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }

    // The menu's entries as a host reads them: a list of (id, properties, children).
    QVariantList menuEntries()
    {
        const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(), MenuInterface, QStringLiteral("GetLayout"),
                                            {0, -1, QStringList()});
        if (reply.signature() != QLatin1String("u(ia{sv}av)"))
            return {};
        return plain(reply.arguments().value(1)).toList().value(2).toList();
    }

    // The revision the menu's layout is at, as GetLayout tells a host.
    uint layoutRevision()
    {
        const QDBusMessage reply = hostCall(m_item->serviceName(), menuPath(), MenuInterface, QStringLiteral("GetLayout"),
                                            {0, 0, QStringList()});
        return reply.arguments().value(0).toUInt();
    }

    int entryId(const QString &label)
    {
        const QVariantList entries = menuEntries();
        for (const QVariant &entry : entries) {
            if (propertiesOf(entry).value(QStringLiteral("label")).toString() == label)
                return entry.toList().value(0).toInt();
        }
        return -1;
    }

    void registerItem()
    {
        QSignalSpy registered(m_item.get(), &StatusNotifierItem::registered);
        m_item->registerOn(m_itemBus);
        QTRY_COMPARE(registered.count(), 1);
    }

    QString ownerOf(const QString &name)
    {
        const QDBusMessage reply = hostCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {name});
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
    }

    std::unique_ptr<PrivateBus> m_bus;
    // A bus that ended in the middle of a test; its connections go with it at the end.
    std::unique_ptr<PrivateBus> m_endedBus;
    QDBusConnection m_itemBus{QString()};
    QDBusConnection m_hostBus{QString()};
    QDBusConnection m_watcherBus{QString()};
    std::unique_ptr<TestWatcher> m_watcher;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_settings = nullptr;
    std::unique_ptr<StatusNotifierItem> m_item;
};
