// SPDX-License-Identifier: MIT
// The computer's own addresses: which of the interfaces' entries are shown, the read on a thread
// of its own, and real interfaces in a network namespace of the test's own.
#include "net/localaddresses.h"

#include "netnamespace.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <vector>

// Checks how the computer's addresses are picked and read, in three layers. Handmade interface
// lists go straight into the choosing function. Scripted readers held at semaphores then show when
// a lookup reads, on which thread, and who hears the answer. Last, the lookup's own reader runs
// against real links in a fresh network namespace. The scripted tests rely on the order of
// semaphore releases. The real ones must enter the namespace before they refresh, because a thread
// keeps the namespace it was started in.
class TestLocalAddresses : public QObject
{
    Q_OBJECT
private slots:
    void chosen_data();
    void chosen();
    void readsOffTheCallersThreadOneAtATime();
    void answerOfALookupThatWentAwayReachesNobody();
    void interfaces_data();
    void interfaces();
    void addressesThatComeAndGoAreSeenAtTheNextRefresh();
};

namespace {

// Interfaces' entries as getifaddrs lists them, from lines "<name> <up|down>[,loopback]
// <address>": the address in IPv4 or IPv6 text, "packet" for a link-layer entry, "-" for none.
class Entries
{
public:
    // The entries hold raw pointers into the three vectors, so all of these get their full size
    // before any pointer is taken; growing one later would leave the pointers dangling. A copy of
    // the object would still point into the one it was copied from.
    explicit Entries(const QStringList &lines)
    {
        const size_t count = size_t(lines.size());
        // New elements are zeroed, so the flags below are or-ed onto 0 and an entry starts with no
        // address and no successor.
        m_entries.resize(count);
        m_addresses.resize(count);
        m_names.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const QStringList fields = lines.at(int(i)).split(QLatin1Char(' '));
            Q_ASSERT(fields.size() == 3);
            ifaddrs &entry = m_entries[i];
            m_names[i] = fields.at(0).toLatin1();
            entry.ifa_name = m_names[i].data();
            const QStringList flags = fields.at(1).split(QLatin1Char(','));
            // "down" matches neither test and simply leaves the flags at 0; "up,loopback" sets
            // both groups.
            if (flags.contains(QLatin1String("up")))
                entry.ifa_flags |= IFF_UP | IFF_RUNNING;
            if (flags.contains(QLatin1String("loopback")))
                entry.ifa_flags |= IFF_LOOPBACK;
            const QByteArray text = fields.at(2).toLatin1();
            sockaddr_storage &address = m_addresses[i];
            if (text == "-") {
                entry.ifa_addr = nullptr;
            } else if (text == "packet") {
                // The family alone is set, which is enough to tell the entry from an IPv4 one.
                address.ss_family = AF_PACKET;
                entry.ifa_addr = reinterpret_cast<sockaddr *>(&address);
            } else if (text.contains(':')) {
                // A colon marks IPv6, since dotted IPv4 text has none. sockaddr_storage is large
                // and aligned enough to be filled as either kind.
                auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
                v6->sin6_family = AF_INET6;
                QVERIFY(inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1);
                entry.ifa_addr = reinterpret_cast<sockaddr *>(&address);
            } else {
                auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
                v4->sin_family = AF_INET;
                QVERIFY(inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1);
                entry.ifa_addr = reinterpret_cast<sockaddr *>(&address);
            }
            entry.ifa_next = i + 1 < count ? &m_entries[i + 1] : nullptr;
        }
    }
    // Null for an empty list. The pointer is good only as long as this object lives.
    const ifaddrs *first() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::vector<ifaddrs> m_entries{};
    std::vector<sockaddr_storage> m_addresses{};
    std::vector<QByteArray> m_names{};
};

// A stand-in for the interfaces' read: it answers the given lists in turn, each read waiting at
// the gate until the test lets it through.
struct Script
{
    // open is the number of reads let through without waiting; with 0 the first read stops at the
    // gate until the test releases it.
    explicit Script(QList<QStringList> lists, int open = 0) : answers(std::move(lists)), gate(open) {}
    const QList<QStringList> answers;
    // Each read takes one permit, so release(3) lets three reads pass, whether they wait already
    // or come later.
    QSemaphore gate;
    QSemaphore started;
    // Released as a read's last step before it returns: acquiring it shows that the reader has run
    // through, not that its answer has been delivered.
    QSemaphore left;
    // Atomic, as is readOn, because the reading thread writes them while the test's thread looks
    // at them.
    std::atomic<int> reads{0};
    std::atomic<QThread *> readOn{nullptr};
};

// The reader holds its own share of the script, so a read still running after its lookup is
// deleted finds the semaphores alive.
LocalAddressLookup::Reader readerFor(const std::shared_ptr<Script> &script)
{
    return [script] {
        // Stored before started is released, so a test that has acquired started sees the thread
        // of this read.
        script->readOn = QThread::currentThread();
        script->started.release();
        // Bounded, so that a read on the caller's own thread fails the test instead of hanging it.
        script->gate.tryAcquire(1, 10000);
        // The first read gets index 0. Past the end of the list value() gives an empty list, the
        // same as a failed read.
        const QStringList answer = script->answers.value(script->reads++);
        script->left.release();
        return answer;
    };
}

} // namespace

void TestLocalAddresses::chosen_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no entries") << QStringList{} << QStringList{};
    QTest::newRow("an interface that is down is left out")
        << QStringList{"eth0 down 192.168.1.5", "eth1 up 10.0.0.7"} << QStringList{"10.0.0.7"};
    QTest::newRow("loopback among others is left out")
        << QStringList{"lo up,loopback 127.0.0.1", "eth0 up 192.168.1.5", "lo up,loopback 127.0.0.2"}
        << QStringList{"192.168.1.5"};
    QTest::newRow("loopback alone is shown")
        << QStringList{"lo up,loopback 127.0.0.1", "eth0 down 192.168.1.5"} << QStringList{"127.0.0.1"};
    QTest::newRow("loopback alone and down shows nothing") << QStringList{"lo down,loopback 127.0.0.1"} << QStringList{};
    QTest::newRow("loopback alone shows three at most")
        << QStringList{"lo up,loopback 127.0.0.1", "lo up,loopback 127.0.0.2", "lo up,loopback 127.0.0.3",
                       "lo up,loopback 127.0.0.4"}
        << QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    QTest::newRow("a loopback address on another interface counts as loopback")
        << QStringList{"eth0 up 127.0.1.1", "eth1 up 10.0.0.7"} << QStringList{"10.0.0.7"};
    QTest::newRow("another address on the loopback interface counts as loopback")
        << QStringList{"lo up,loopback 10.9.9.9", "eth0 up 192.168.1.5"} << QStringList{"192.168.1.5"};
    QTest::newRow("more than three give the first three in order")
        << QStringList{"eth0 up 192.168.1.5", "eth1 up 10.0.0.7", "eth2 up 172.16.0.1", "eth3 up 10.0.0.1"}
        << QStringList{"192.168.1.5", "10.0.0.7", "172.16.0.1"};
    QTest::newRow("the entries' order is kept, not the names' nor the addresses'")
        << QStringList{"wlan0 up 192.168.1.5", "eth0 up 10.0.0.7"} << QStringList{"192.168.1.5", "10.0.0.7"};
    QTest::newRow("an interface with several addresses shows each")
        << QStringList{"eth0 up 192.168.1.5", "eth0 up 192.168.1.6", "eth1 up 10.0.0.7", "eth2 up 172.16.0.1"}
        << QStringList{"192.168.1.5", "192.168.1.6", "10.0.0.7"};
    QTest::newRow("an address on two interfaces counts once")
        << QStringList{"eth0 up 10.0.0.7", "eth1 up 10.0.0.7", "eth2 up 172.16.0.1", "eth3 up 192.168.1.5"}
        << QStringList{"10.0.0.7", "172.16.0.1", "192.168.1.5"};
    QTest::newRow("IPv6 and link-layer entries are left out")
        << QStringList{"eth0 up packet", "eth0 up fe80::1", "eth0 up ::ffff:10.0.0.9", "eth0 up 192.168.1.5"}
        << QStringList{"192.168.1.5"};
    // These entries have a null ifa_addr, which must be checked before the family is read through
    // it.
    QTest::newRow("entries without an address are left out")
        << QStringList{"tun0 up -", "eth0 up 192.168.1.5", "ppp0 up -"} << QStringList{"192.168.1.5"};
}

void TestLocalAddresses::chosen()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    // Named rather than temporary, so that the list outlives the call that walks it.
    const Entries fixture(entries);
    QCOMPARE(ChooseLocalAddresses(fixture.first()), expected);
}

// The window never waits for the interfaces: the read runs on a thread of its own, one at a
// time, and each refresh after an answer reads again; a failed read answers an empty list.
void TestLocalAddresses::readsOffTheCallersThreadOneAtATime()
{
    const auto script = std::make_shared<Script>(QList<QStringList>{{"192.0.2.1"}, {}, {"192.0.2.2"}});
    LocalAddressLookup lookup;
    lookup.setReader(readerFor(script));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    lookup.refresh(); // still under way: not read twice
    // Waits until the read is at the gate; it cannot finish from here until a permit is released,
    // so the count below must be 0.
    QVERIFY(script->started.tryAcquire(1, 10000));
    QCOMPARE(spy.count(), 0);
    QVERIFY(script->readOn.load() != QThread::currentThread());
    // One permit for each of the three reads expected, so the later two do not wait.
    script->gate.release(3);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{"192.0.2.1"});

    lookup.refresh();
    QTRY_COMPARE(spy.count(), 2);
    // An empty answer is announced like any other; without the signal the list would keep its old
    // lines.
    QCOMPARE(spy.at(1).at(0).toStringList(), QStringList{});
    lookup.refresh();
    QTRY_COMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toStringList(), QStringList{"192.0.2.2"});
    // Four refreshes, three reads: the second refresh fell into the first read.
    QCOMPARE(script->reads.load(), 3);
}

// The settings window may go away (at exit) while its read still runs: the answer then reaches
// nobody, and lookups asked for meanwhile are answered as usual.
void TestLocalAddresses::answerOfALookupThatWentAwayReachesNobody()
{
    const auto slow = std::make_shared<Script>(QList<QStringList>{{"192.0.2.1"}});
    auto *gone = new LocalAddressLookup;
    gone->setReader(readerFor(slow));
    gone->refresh();
    // Deleting before the read has begun would not test a lookup that goes away in the middle of
    // one.
    QVERIFY(slow->started.tryAcquire(1, 10000));
    delete gone;
    slow->gate.release();
    QVERIFY(slow->left.tryAcquire(1, 10000));

    LocalAddressLookup lookup;
    // The gate starts with one permit, so this read goes straight through.
    lookup.setReader(readerFor(std::make_shared<Script>(QList<QStringList>{{"192.0.2.2"}}, 1)));
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{"192.0.2.2"});
}

// Real links, made by iproute2 in a namespace of the test's own: what the lookup reads from the
// system. Addresses are from the ranges kept for documentation; the index of each link sets its
// place among the interfaces.
void TestLocalAddresses::interfaces_data()
{
    using NetNamespace::pair;
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("links that are up, loopback left out")
        << QStringList{"link set lo up", pair("e1", 11, "e2", 12), "addr add 192.0.2.1/24 dev e1",
                       "addr add 192.0.2.2/24 dev e2", "link set e1 up", "link set e2 up"}
        << QStringList{"192.0.2.1", "192.0.2.2"};
    // e2's peer is down, so e2 is up but has no carrier. It is still expected: being set up
    // counts, not running.
    QTest::newRow("a link that is down is left out")
        << QStringList{"link set lo up", pair("e1", 11, "e2", 12), "addr add 192.0.2.1/24 dev e1",
                       "addr add 192.0.2.2/24 dev e2", "link set e2 up"}
        << QStringList{"192.0.2.2"};
    QTest::newRow("loopback alone when no other link is up")
        << QStringList{"link set lo up", pair("e1", 11, "e2", 12), "addr add 192.0.2.1/24 dev e1",
                       "addr add 192.0.2.2/24 dev e2"}
        << QStringList{"127.0.0.1"};
    QTest::newRow("nothing up, nothing shown")
        << QStringList{pair("e1", 11, "e2", 12), "addr add 192.0.2.1/24 dev e1"} << QStringList{};
    QTest::newRow("several addresses on one link, then the next link's")
        << QStringList{"link set lo up",
                       pair("e1", 11, "e2", 12),
                       "addr add 198.51.100.7/24 dev e1",
                       "addr add 192.0.2.1/24 dev e1",
                       "addr add 192.0.2.2/24 dev e2",
                       "addr add 203.0.113.1/24 dev e2",
                       "link set e1 up",
                       "link set e2 up"}
        << QStringList{"198.51.100.7", "192.0.2.1", "192.0.2.2"};
    // a1 is made first but has index 31, so z1 with index 11 comes before it.
    QTest::newRow("the interfaces' order, not the order they were made in nor their names'")
        << QStringList{pair("a1", 31, "a2", 32), pair("z1", 11, "z2", 12), "addr add 192.0.2.7/24 dev a1",
                       "addr add 203.0.113.5/24 dev z1", "link set a1 up", "link set z1 up"}
        << QStringList{"203.0.113.5", "192.0.2.7"};

    // Sixty links, each up with an address counting down from 198.51.100.200: the first three.
    QStringList many{QStringLiteral("link set lo up")};
    // Each turn makes one pair: i = 0 gives v0 with index 10 and .200, v1 with index 11 and .199.
    // The last, i = 58, ends at .141, so the last octet stays in range.
    for (int i = 0; i < 60; i += 2) {
        const QString a = QStringLiteral("v%1").arg(i), b = QStringLiteral("v%1").arg(i + 1);
        many << pair(a, 10 + i, b, 11 + i);
        many << QStringLiteral("addr add 198.51.100.%1/24 dev %2").arg(200 - i).arg(a)
             << QStringLiteral("addr add 198.51.100.%1/24 dev %2").arg(199 - i).arg(b);
        many << QStringLiteral("link set %1 up").arg(a) << QStringLiteral("link set %1 up").arg(b);
    }
    QTest::newRow("sixty links give the first three") << many
                                                      << QStringList{"198.51.100.200", "198.51.100.199", "198.51.100.198"};
}

void TestLocalAddresses::interfaces()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, expected);
    // Each row gets a namespace of its own, so links of an earlier row cannot show up in this one.
    const QString why = NetNamespace::enter();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString failed = NetNamespace::ip(links);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    LocalAddressLookup lookup;
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    lookup.refresh();
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), expected);
}

// The list follows the links as they change, without anything but the next refresh.
void TestLocalAddresses::addressesThatComeAndGoAreSeenAtTheNextRefresh()
{
    const QString why = NetNamespace::enter();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    LocalAddressLookup lookup;
    QSignalSpy spy(&lookup, &LocalAddressLookup::finished);
    // Gives the new answer, or the reason there is none as a one-line list, which the caller's
    // QCOMPARE then prints. QVERIFY would not do here: its bare return does not fit a lambda that
    // returns a value.
    const auto answerAfter = [&](const QStringList &change) {
        const QString failed = NetNamespace::ip(change);
        if (!failed.isEmpty())
            return QStringList{failed};
        const int before = spy.count();
        lookup.refresh();
        // wait() counts only signals that come after it is called, so the answer must arrive
        // through the event loop. The count then makes sure there was exactly one.
        if (!spy.wait(10000) || spy.count() != before + 1)
            return QStringList{QStringLiteral("no answer")};
        return spy.last().at(0).toStringList();
    };
    QCOMPARE(answerAfter({"link set lo up", NetNamespace::pair("e1", 11, "e2", 12), "addr add 192.0.2.1/24 dev e1",
                          "link set e1 up"}),
             QStringList{"192.0.2.1"});
    QCOMPARE(answerAfter({"addr add 192.0.2.2/24 dev e2", "link set e2 up"}), QStringList({"192.0.2.1", "192.0.2.2"}));
    // e1 keeps its address while down; the link's state alone hides it.
    QCOMPARE(answerAfter({"link set e1 down"}), QStringList{"192.0.2.2"});
    // e2 is still up but has no IPv4 address left, so the loopback is shown in its place.
    QCOMPARE(answerAfter({"addr del 192.0.2.2/24 dev e2"}), QStringList{"127.0.0.1"});
    QCOMPARE(answerAfter({"link set lo down"}), QStringList{});
}

QTEST_GUILESS_MAIN(TestLocalAddresses)
#include "tst_localaddresses.moc"
