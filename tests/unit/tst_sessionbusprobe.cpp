// SPDX-License-Identifier: MIT
// The start's look at the session bus: a bus that never answers is told from none, within the
// limit, and is hidden from the rest of the program.
#include "desktop/bus/sessionbusprobe.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SessionBusProbe::Bus)

namespace {

// A socket that takes connections into its queue and never reads or answers: the kernel
// completes the connect, and what the client writes waits in the queue.
class SilentSocket
{
public:
    explicit SilentSocket(const QString &path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
        if (bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(m_fd, 8) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~SilentSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;
    bool listening() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace

class TestSessionBusProbe : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void probe_data();
    void probe();
    void silentBusHidden();

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

void TestSessionBusProbe::init()
{
    QVERIFY(m_dir.isValid());
    m_saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Also after a failed check: the next test must not start on this one's bus.
void TestSessionBusProbe::cleanup()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_saved);
}

void TestSessionBusProbe::probe_data()
{
    QTest::addColumn<bool>("silentSocket");
    QTest::addColumn<SessionBusProbe::Bus>("expected");
    QTest::newRow("nothing at the address") << false << SessionBusProbe::Bus::None;
    QTest::newRow("a socket that never answers") << true << SessionBusProbe::Bus::Silent;
}

void TestSessionBusProbe::probe()
{
    QFETCH(bool, silentSocket);
    QFETCH(SessionBusProbe::Bus, expected);
    const QString path = m_dir.filePath(QStringLiteral("bus"));
    std::unique_ptr<SilentSocket> socket;
    if (silentSocket) {
        socket = std::make_unique<SilentSocket>(path);
        QVERIFY(socket->listening());
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.toLocal8Bit());
    // Returning at all is the point: libdbus alone would wait for the silent one for ever.
    const SessionBusProbe::Result result = SessionBusProbe::probe(500);
    QCOMPARE(result.bus, expected);
    QVERIFY(!result.watcher);
    QVERIFY(!result.host);
}

void TestSessionBusProbe::silentBusHidden()
{
    const QString path = m_dir.filePath(QStringLiteral("silent"));
    SilentSocket socket(path);
    QVERIFY(socket.listening());
    const QByteArray address = "unix:path=" + path.toLocal8Bit();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QCOMPARE(SessionBusProbe::probeAndHideSilent().bus, SessionBusProbe::Bus::Silent);
    // Whatever asks next (Qt, a second look) finds no bus at once, not the silent one.
    QVERIFY(qgetenv("DBUS_SESSION_BUS_ADDRESS") != address);
    QCOMPARE(SessionBusProbe::probe(500).bus, SessionBusProbe::Bus::None);
}

QTEST_APPLESS_MAIN(TestSessionBusProbe)
#include "tst_sessionbusprobe.moc"
