// The host's own addresses: IPv4 only, in order, at most three; empty when the lookup fails.
#include "localaddresses.h"

#include <QSignalSpy>
#include <QtTest>

class TestAddresses : public QObject
{
    Q_OBJECT
private slots:
    void firstThree_data();
    void firstThree();
    void lookupOfLocalhost();
    void failedLookupGivesEmptyList();
};

void TestAddresses::firstThree_data()
{
    QTest::addColumn<QList<QHostAddress>>("addresses");
    QTest::addColumn<QStringList>("expected");
    // The fourth address is there to be dropped, and the IPv6 one to be filtered out.
    const QHostAddress a(QStringLiteral("192.168.1.5")), b(QStringLiteral("10.0.0.7")),
        c(QStringLiteral("172.16.0.1")), d(QStringLiteral("127.0.1.1")), v6(QStringLiteral("fe80::1"));
    QTest::newRow("none") << QList<QHostAddress>{} << QStringList{};
    QTest::newRow("one") << QList<QHostAddress>{a} << QStringList{"192.168.1.5"};
    QTest::newRow("four give the first three in order") << QList<QHostAddress>{a, b, c, d}
                                                         << QStringList{"192.168.1.5", "10.0.0.7", "172.16.0.1"};
    // Filtered addresses don't use up any of the three places: of four entries, both IPv4 ones
    // remain, in their order.
    QTest::newRow("IPv6 is left out") << QList<QHostAddress>{v6, a, v6, b}
                                      << QStringList{"192.168.1.5", "10.0.0.7"};
}

void TestAddresses::firstThree()
{
    QFETCH(QList<QHostAddress>, addresses);
    QFETCH(QStringList, expected);
    QCOMPARE(FirstIPv4Addresses(addresses), expected);
}

void TestAddresses::lookupOfLocalhost()
{
    LocalAddressLookup lookup;
    lookup.setHostName(QStringLiteral("localhost"));
    // The spy is connected before refresh(), so the signal can't be missed however soon it comes.
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    // Only membership is checked, because a host may map localhost to more than one address.
    QVERIFY(spy.at(0).at(0).toStringList().contains(QStringLiteral("127.0.0.1")));
}

void TestAddresses::failedLookupGivesEmptyList()
{
    LocalAddressLookup lookup;
    // Two dots in a row leave an empty label, which no valid host name has, so the failure doesn't
    // depend on what a name server knows.
    lookup.setHostName(QStringLiteral("bad..name"));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    // A failed lookup must still emit finished(); a caller waiting for it would otherwise hang.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QVERIFY(spy.at(0).at(0).toStringList().isEmpty());
}

QTEST_GUILESS_MAIN(TestAddresses)
#include "tst_addresses.moc"
