// SPDX-License-Identifier: MIT
// Joining the session bus at a login's address: attempts that find no bus there wait longer each
// time up to a limit, and a bus that ends once joined is looked for again at the shortest wait,
// however long the waits before the join had grown.
#include "desktop/bus/sessionbus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

// A bus daemon listening where a login's bus listens: at a fixed path, whichever daemon runs now.
class BusAtPath
{
public:
    explicit BusAtPath(const QString &socket) : m_socket(socket) {}
    ~BusAtPath() { stop(); }
    BusAtPath(const BusAtPath &) = delete;
    BusAtPath &operator=(const BusAtPath &) = delete;

    QString address() const { return QStringLiteral("unix:path=") + m_socket; }

    // Returns once the daemon listens.
    bool start()
    {
        QFile::remove(m_socket);
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                        QStringLiteral("--print-address"),
                                                        QStringLiteral("--address=") + address()});
        return m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000);
    }

    void stop()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

private:
    QString m_socket;
    QProcess m_daemon;
};

} // namespace

class TestSessionBus : public QObject
{
    Q_OBJECT
private slots:
    void waitsGrowAndStartAfreshOnceJoined();
};

void TestSessionBus::waitsGrowAndStartAfreshOnceJoined()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BusAtPath bus(dir.filePath(QStringLiteral("bus")));
    SessionBusLink link(bus.address());
    QSignalSpy connected(&link, &SessionBusLink::connected);
    QSignalSpy lost(&link, &SessionBusLink::lost);
    auto *retry = link.findChild<QTimer *>();
    QVERIFY(retry);

    // No bus at the address yet: every attempt fails at once, and each one waits twice as long as
    // the one before, up to the last wait. The waits are cut short here; the attempts are the same.
    link.start();
    const QList<int> waits{250, 500, 1000, 2000, 4000, 8000, 8000};
    for (int wait : waits) {
        QTRY_COMPARE(retry->interval(), wait);
        QVERIFY(retry->isActive());
        retry->start(0);
    }
    QTRY_COMPARE(retry->interval(), 8000);

    // The login's bus comes round: joined at the next attempt.
    QVERIFY2(bus.start(), "dbus-daemon did not start");
    retry->start(0);
    QTRY_COMPARE(connected.count(), 1);
    QVERIFY(link.connection().isConnected());

    // It ends, as a bus restarted by the session does: the next attempt comes after the first
    // wait, not after the last one the start had grown to.
    int waitAfterLoss = -1;
    connect(&link, &SessionBusLink::lost, this, [&] { waitAfterLoss = retry->isActive() ? retry->interval() : 0; },
            Qt::QueuedConnection);
    bus.stop();
    QTRY_COMPARE(lost.count(), 1);
    QTRY_COMPARE(waitAfterLoss, 250);
    QVERIFY(!link.connection().isConnected());

    // The bus started anew at the same address is joined again.
    QVERIFY2(bus.start(), "dbus-daemon did not start again");
    QTRY_COMPARE(connected.count(), 2);
    QVERIFY(link.connection().isConnected());
}

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
