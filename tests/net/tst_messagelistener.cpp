// SPDX-License-Identifier: MIT
// The idle message listener: acknowledges a message, cuts off what breaks its limits.
#include "net/messagelistener.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

class TestMessageListener : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void messageIsAcknowledged_data();
    void messageIsAcknowledged();
    void messageInPieces_data();
    void messageInPieces();
    void answerEndsTheStream();
    void answeredPeerHoldsItsSlotOnlyTheIdleLimit();
    void oversizeMessageIsCutOff();
    void silentClientIsCutOff();
    void connectionsPastTheCapAreClosed();
    void tricklingPeersCannotHoldEverySlot();
    void takenPortLeavesItIdle();
    void peerWaitingForADescriptorIsServedLater();
    void peersLeaveTheProcessDescriptors();

private:
    // Sends data and collects what comes back until the listener closes the connection.
    QByteArray exchange(const QByteArray &data, bool closeWrite = false, int timeoutMs = 5000);

    MessageListener *m_listener = nullptr;
    ListenerLimits m_limits;
};

void TestMessageListener::init()
{
    m_limits.maxMessageBytes = 64;
    m_limits.idleTimeoutMs = 500;
    m_limits.lifetimeMs = 1500;
    m_limits.maxConnections = 4;
    m_listener = new MessageListener;
    QVERIFY(m_listener->start(0, m_limits));
    QVERIFY(m_listener->port() != 0);
}

void TestMessageListener::cleanup()
{
    delete m_listener;
    m_listener = nullptr;
}

QByteArray TestMessageListener::exchange(const QByteArray &data, bool closeWrite, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_listener->port());
    if (!socket.waitForConnected(3000))
        return "no connection";
    socket.write(data);
    socket.waitForBytesWritten(1000);
    if (closeWrite)
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    answer += socket.readAll();
    if (socket.state() == QAbstractSocket::ConnectedState)
        return "still open";
    return answer;
}

void TestMessageListener::messageIsAcknowledged_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("closeWrite");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("line") << QByteArray("hello\n") << false << QByteArray("OK\n");
    QTest::newRow("empty line") << QByteArray("\n") << false << QByteArray("OK\n");
    QTest::newRow("binary garbage with a line end") << QByteArray("\x00\xff\xfe\x01\n", 5) << false << QByteArray("OK\n");
    // What follows the line feed is read only to close cleanly.
    QTest::newRow("more after the line end") << QByteArray("hello\n") + QByteArray(5000, 'z') << false
                                             << QByteArray("OK\n");
    QTest::newRow("exactly at the limit") << QByteArray(63, 'a') + '\n' << false << QByteArray("OK\n");
    QTest::newRow("limit before the line end") << QByteArray(64, 'a') + '\n' << false << QByteArray("OK\n");
    QTest::newRow("one past the limit") << QByteArray(65, 'a') + '\n' << false << QByteArray();
    // A message the peer never ended is dropped unanswered.
    QTest::newRow("closed before the line end") << QByteArray("no line end") << true << QByteArray();
}

void TestMessageListener::messageIsAcknowledged()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, closeWrite);
    QFETCH(QByteArray, answer);
    QCOMPARE(exchange(message, closeWrite), answer);
}

// The limit counts the whole message, however the peer splits it.
void TestMessageListener::messageInPieces_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("within the limit") << QByteArrayList{QByteArray(30, 'a'), QByteArray(30, 'b') + '\n'} << 50
                                      << QByteArray("OK\n");
    QTest::newRow("line end alone") << QByteArrayList{QByteArray(10, 'a'), QByteArray("\n")} << 50 << QByteArray("OK\n");
    QTest::newRow("past the limit together") << QByteArrayList{QByteArray(40, 'a'), QByteArray(30, 'b') + '\n'} << 50
                                             << QByteArray();
    // Each piece comes well within the idle limit, the whole message takes longer than it:
    // arriving data keeps the connection alive.
    QTest::newRow("slow pieces, each within the idle limit")
        << QByteArrayList{"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee", "fffff", "ggggg\n"} << 150 << QByteArray("OK\n");
}

void TestMessageListener::messageInPieces()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, pauseMs);
    QFETCH(QByteArray, answer);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_listener->port());
    QVERIFY(socket.waitForConnected(3000));
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        QVERIFY2(socket.waitForBytesWritten(1000), "closed before the whole message was sent");
        QTest::qWait(pauseMs); // the listener reads each piece on its own
    }
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 3000);
    QCOMPARE(socket.readAll(), answer);
}

// After "OK" the listener ends its side at once: a peer reading to the end of the stream gets
// it without waiting for the idle limit, here longer than the test may run.
void TestMessageListener::answerEndsTheStream()
{
    m_listener->stop();
    ListenerLimits patient = m_limits;
    patient.idleTimeoutMs = 600000;
    QVERIFY(m_listener->start(0, patient));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_listener->port());
    QVERIFY(socket.waitForConnected(3000));
    socket.write("hello\n");
    QVERIFY(socket.waitForBytesWritten(1000));
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 10000);
    answer += socket.readAll();
    QCOMPARE(answer, QByteArray("OK\n"));
}

// After "OK" whatever a peer sends is only drained and no longer renews the idle limit: a peer
// that goes on sending a line feed now and then keeps its slot for the idle limit, not for its
// lifetime (here longer than the test may run). The one slot there is then serves another peer.
void TestMessageListener::answeredPeerHoldsItsSlotOnlyTheIdleLimit()
{
    ListenerLimits limits = m_limits;
    limits.idleTimeoutMs = 500;
    limits.lifetimeMs = 600000;
    limits.maxConnections = 1;
    QVERIFY(m_listener->start(0, limits));
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(peer >= 0);
    const auto closePeer = qScopeGuard([peer] { ::close(peer); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_listener->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QCOMPARE(::send(peer, "hello\n", 6, MSG_NOSIGNAL), ssize_t(6));
    // The answer, then the end of the listener's side of the stream.
    QByteArray answer;
    for (;;) {
        pollfd wait{peer, POLLIN, 0};
        QVERIFY(::poll(&wait, 1, 5000) == 1);
        char buffer[8];
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        QVERIFY(n >= 0);
        if (n == 0)
            break;
        answer.append(buffer, int(n));
    }
    QCOMPARE(answer, QByteArray("OK\n"));

    // A line feed from the answered peer every tenth of a second, well within the idle limit,
    // until it is cut off; a late peer tries its luck in between.
    bool peerOpen = true;
    QByteArray late;
    QElapsedTimer waited;
    waited.start();
    while (late != "OK\n" && waited.elapsed() < 10000) {
        if (peerOpen)
            peerOpen = ::send(peer, "\n", 1, MSG_NOSIGNAL) == 1;
        late = exchange("late\n", false, 100);
        QTest::qWait(100);
    }
    QCOMPARE(late, QByteArray("OK\n"));
}

void TestMessageListener::oversizeMessageIsCutOff()
{
    QCOMPARE(exchange(QByteArray(1000, 'x')), QByteArray());
}

void TestMessageListener::silentClientIsCutOff()
{
    QCOMPARE(exchange(QByteArray(), false, 5000), QByteArray());
}

void TestMessageListener::connectionsPastTheCapAreClosed()
{
    QList<QTcpSocket *> silent;
    for (int i = 0; i < m_limits.maxConnections; ++i) {
        auto *s = new QTcpSocket(this);
        s->connectToHost(QHostAddress::LocalHost, m_listener->port());
        QVERIFY(s->waitForConnected(3000));
        silent << s;
    }
    // Give the listener time to take all of them before the next one knocks.
    QTest::qWait(100);
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, m_listener->port());
    QVERIFY(extra.waitForConnected(3000));
    extra.write("late\n");
    QTRY_COMPARE_WITH_TIMEOUT(extra.state(), QAbstractSocket::UnconnectedState, 250);
    QVERIFY(extra.readAll().isEmpty());
    qDeleteAll(silent);
    // Once the silent ones are gone, messages are served again.
    QTRY_COMPARE_WITH_TIMEOUT(exchange("again\n"), QByteArray("OK\n"), 5000);
}

// Peers that send a byte now and then, never a line feed, renew the idle limit each time; their
// lifetime still ends, and a peer that was turned away meanwhile is served after them.
void TestMessageListener::tricklingPeersCannotHoldEverySlot()
{
    // No size limit that would end them first, and an idle limit far from the pace of the bytes.
    ListenerLimits limits = m_limits;
    limits.maxMessageBytes = 1 << 20;
    limits.idleTimeoutMs = 1000;
    limits.lifetimeMs = 2000;
    QVERIFY(m_listener->start(0, limits));
    std::vector<std::unique_ptr<QTcpSocket>> tricklers;
    for (int i = 0; i < m_limits.maxConnections; ++i) {
        tricklers.push_back(std::make_unique<QTcpSocket>());
        tricklers.back()->connectToHost(QHostAddress::LocalHost, m_listener->port());
        QVERIFY(tricklers.back()->waitForConnected(3000));
    }
    auto trickle = [&tricklers] {
        for (const auto &socket : tricklers) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("x");
            socket->waitForBytesWritten(50);
        }
    };
    auto allClosed = [&tricklers] {
        return std::all_of(tricklers.begin(), tricklers.end(), [](const auto &socket) {
            socket->waitForReadyRead(0);
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    };
    // A byte from each every tenth of a second, for up to several lifetimes.
    QByteArray late;
    QElapsedTimer waited;
    waited.start();
    while (late != "OK\n" && waited.elapsed() < 10000) {
        trickle();
        late = exchange("late\n", false, 100);
        QTest::qWait(100);
    }
    QCOMPARE(late, QByteArray("OK\n"));
    QTRY_VERIFY_WITH_TIMEOUT(allClosed(), 5000);
    for (const auto &socket : tricklers)
        QCOMPARE(socket->readAll(), QByteArray());
}

void TestMessageListener::takenPortLeavesItIdle()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    MessageListener second;
    QVERIFY(!second.start(holder.serverPort()));
    QCOMPARE(second.port(), quint16(0));
}

// Out of descriptors, the listener cannot take a peer; it is served once one is free again.
void TestMessageListener::peerWaitingForADescriptorIsServedLater()
{
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
    // The client's socket is made first; then no further descriptor can be opened.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(client >= 0);
    const int nextFree = ::dup(0);
    QVERIFY(nextFree >= 0);
    ::close(nextFree);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(nextFree);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_listener->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    const bool sent = connected && ::send(client, "waiting\n", 8, MSG_NOSIGNAL) == 8;
    QTest::qWait(300);
    char answer[8] = {};
    const ssize_t early = ::recv(client, answer, sizeof answer, MSG_DONTWAIT);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &saved) == 0);
    QVERIFY(connected && sent);
    QCOMPARE(early, ssize_t(-1)); // nothing yet: the listener could not take the peer
    pollfd wait{client, POLLIN, 0};
    QVERIFY(::poll(&wait, 1, 3000) == 1);
    QCOMPARE(::recv(client, answer, sizeof answer, 0), ssize_t(3));
    ::close(client);
    QCOMPARE(QByteArray(answer, 3), QByteArray("OK\n"));
}

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// How many more descriptors the process could open now.
int freeDescriptors()
{
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    for (int fd : taken)
        ::close(fd);
    return int(taken.size());
}

} // namespace

// A process allowed 64 descriptors and 80 silent peers: the listener holds some of them, and
// the rest of the process still has room to open windows, files and connections of its own.
void TestMessageListener::peersLeaveTheProcessDescriptors()
{
    m_listener->stop();
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit tight = saved;
    tight.rlim_cur = 64;
    QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
    ListenerLimits patient;
    patient.idleTimeoutMs = 60000;
    patient.lifetimeMs = 60000;
    const bool started = m_listener->start(0, patient);
    const quint16 port = m_listener->port();

    // The peers live in a process of their own, with descriptors enough for all of them.
    int done[2];
    QVERIFY(::pipe(done) == 0);
    const pid_t peers = ::fork();
    if (peers == 0) {
        ::setrlimit(RLIMIT_NOFILE, &saved);
        ::close(done[1]);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 80; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(1);
        }
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(done[0], &byte, 1);
        ::_exit(0);
    }
    ::close(done[0]);
    // Once the listener has taken in all the peers it will, the number of open descriptors
    // stays put.
    int settled = 0;
    int last = -1;
    QElapsedTimer waited;
    waited.start();
    while (settled < 20 && waited.elapsed() < 10000) {
        const int now = openDescriptors();
        settled = now == last ? settled + 1 : 0;
        last = now;
        QTest::qWait(50);
    }
    const int free = freeDescriptors();
    QVERIFY(setrlimit(RLIMIT_NOFILE, &saved) == 0);
    ::close(done[1]);
    int status = 0;
    ::waitpid(peers, &status, 0);
    QVERIFY(started);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY2(free >= 24, qPrintable(QStringLiteral("only %1 descriptors left").arg(free)));
    // The peers gone, the listener serves again.
    QTRY_COMPARE_WITH_TIMEOUT(exchange("again\n"), QByteArray("OK\n"), 5000);
}

QTEST_GUILESS_MAIN(TestMessageListener)
#include "tst_messagelistener.moc"
