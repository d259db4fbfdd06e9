// SPDX-License-Identifier: MIT
// The host's own addresses: IPv4 only, in order, at most three; empty when the lookup fails.
#include "net/localaddresses.h"

#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <netdb.h>
#include <vector>

class TestLocalAddresses : public QObject
{
    Q_OBJECT
private slots:
    void firstThree_data();
    void firstThree();
    void lookupOfLocalhost();
    void failedLookupGivesEmptyList();
    void lookupOutlivesItsAsker();
    void everyRefreshLooksUpAfresh();
};

namespace {

// A resolver's answer in the given order, from addresses in text form (IPv4 or IPv6).
class Answer
{
public:
    explicit Answer(const QStringList &addresses)
    {
        m_entries.resize(size_t(addresses.size()));
        m_addresses.resize(size_t(addresses.size()));
        for (int i = 0; i < addresses.size(); ++i) {
            addrinfo &entry = m_entries[size_t(i)];
            sockaddr_storage &address = m_addresses[size_t(i)];
            const QByteArray text = addresses.at(i).toLatin1();
            if (text.contains(':')) {
                auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
                v6->sin6_family = AF_INET6;
                inet_pton(AF_INET6, text.constData(), &v6->sin6_addr);
                entry.ai_family = AF_INET6;
                entry.ai_addrlen = sizeof(sockaddr_in6);
            } else {
                auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
                v4->sin_family = AF_INET;
                inet_pton(AF_INET, text.constData(), &v4->sin_addr);
                entry.ai_family = AF_INET;
                entry.ai_addrlen = sizeof(sockaddr_in);
            }
            entry.ai_addr = reinterpret_cast<sockaddr *>(&address);
            entry.ai_next = i + 1 < addresses.size() ? &m_entries[size_t(i) + 1] : nullptr;
        }
    }
    const addrinfo *first() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::vector<addrinfo> m_entries;
    std::vector<sockaddr_storage> m_addresses;
};

} // namespace

void TestLocalAddresses::firstThree_data()
{
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("one") << QStringList{"192.168.1.5"} << QStringList{"192.168.1.5"};
    QTest::newRow("four give the first three in order")
        << QStringList{"192.168.1.5", "10.0.0.7", "172.16.0.1", "127.0.1.1"}
        << QStringList{"192.168.1.5", "10.0.0.7", "172.16.0.1"};
    QTest::newRow("IPv6 is left out") << QStringList{"fe80::1", "192.168.1.5", "::ffff:10.0.0.9", "10.0.0.7"}
                                      << QStringList{"192.168.1.5", "10.0.0.7"};
    // The same address once per kind of socket, as some resolvers answer.
    QTest::newRow("repeats count once") << QStringList{"10.0.0.7", "10.0.0.7", "192.168.1.5", "10.0.0.7", "1.2.3.4"}
                                        << QStringList{"10.0.0.7", "192.168.1.5", "1.2.3.4"};
}

void TestLocalAddresses::firstThree()
{
    QFETCH(QStringList, answer);
    QFETCH(QStringList, expected);
    QCOMPARE(FirstIPv4Addresses(Answer(answer).first()), expected);
}

void TestLocalAddresses::lookupOfLocalhost()
{
    LocalAddressLookup lookup;
    lookup.setHostName(QStringLiteral("localhost"));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QVERIFY(spy.at(0).at(0).toStringList().contains(QStringLiteral("127.0.0.1")));
}

void TestLocalAddresses::failedLookupGivesEmptyList()
{
    LocalAddressLookup lookup;
    lookup.setHostName(QStringLiteral("bad..name"));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QVERIFY(spy.at(0).at(0).toStringList().isEmpty());
}

// The settings window may go away (at exit) while its lookup still runs: the answer then reaches
// nobody, and lookups asked for meanwhile are answered as usual.
void TestLocalAddresses::lookupOutlivesItsAsker()
{
    auto *gone = new LocalAddressLookup;
    gone->setHostName(QStringLiteral("localhost"));
    gone->refresh();
    delete gone;

    LocalAddressLookup lookup;
    lookup.setHostName(QStringLiteral("localhost"));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    lookup.refresh(); // still under way: not asked twice
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(0).toStringList().contains(QStringLiteral("127.0.0.1")));
}

// Addresses come and go: each refresh after the last answer asks the resolver again, and a
// failed lookup after a successful one answers an empty list.
void TestLocalAddresses::everyRefreshLooksUpAfresh()
{
    LocalAddressLookup lookup;
    lookup.setHostName(QStringLiteral("localhost"));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QVERIFY(spy.at(0).at(0).toStringList().contains(QStringLiteral("127.0.0.1")));

    lookup.setHostName(QStringLiteral("bad..name"));
    lookup.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 20000);
    QVERIFY(spy.at(1).at(0).toStringList().isEmpty());

    lookup.setHostName(QStringLiteral("localhost"));
    lookup.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 20000);
    QVERIFY(spy.at(2).at(0).toStringList().contains(QStringLiteral("127.0.0.1")));
}

QTEST_GUILESS_MAIN(TestLocalAddresses)
#include "tst_localaddresses.moc"
