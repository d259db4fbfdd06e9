// SPDX-License-Identifier: MIT
// Which accessibility bus the program hands to Qt: the first one named that answers with its
// registry, found within one limit, with private buses in the parts the login's would play; and
// what Qt's bridge is left to read.
#include "desktop/bus/accessibilitybus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

// The session bus's launcher service: it names the accessibility bus.
class Launcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    explicit Launcher(const QString &address) : m_address(address) {}
public slots:
    Q_SCRIPTABLE QString GetAddress() { return m_address; }

private:
    QString m_address;
};

class TestAccessibilityBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstNamedBusThatAnswers_data();
    void firstNamedBusThatAnswers();
    void launcherNotStartedForTheAsking();
    void handedToQt_data();
    void handedToQt();

private:
    QString startBus(const QString &name, const QString &serviceDir = QString());
    QString address(const QString &name) const;
    void runOnThread(const std::function<void()> &search);
    QString findOnThread(const AccessibilityBus::Sources &sources);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_daemons;
    QHash<QString, QString> m_buses;
    QLocalServer m_silent;
    Launcher *m_launcher = nullptr;
};

QString TestAccessibilityBus::startBus(const QString &name, const QString &serviceDir)
{
    const QString config = m_dir.filePath(name + QStringLiteral(".conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>%2"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                              "</policy></busconfig>\n")
                   .arg(m_dir.filePath(name + QStringLiteral("-socket")),
                        serviceDir.isEmpty() ? QString() : QStringLiteral("<servicedir>%1</servicedir>").arg(serviceDir))
                   .toUtf8());
    file.close();
    auto daemon = std::make_unique<QProcess>();
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file"), config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemon->waitForStarted())
        return {};
    QDeadlineTimer started(10000);
    while (!daemon->canReadLine() && !started.hasExpired() && daemon->state() == QProcess::Running)
        daemon->waitForReadyRead(100);
    const QString address = QString::fromUtf8(daemon->readLine()).trimmed();
    m_daemons.push_back(std::move(daemon));
    m_buses.insert(name, address);
    return address;
}

QString TestAccessibilityBus::address(const QString &name) const
{
    if (name == QLatin1String("gone"))
        return QStringLiteral("unix:path=%1").arg(m_dir.filePath(QStringLiteral("no-such-socket")));
    if (name == QLatin1String("silent"))
        return QStringLiteral("unix:path=%1").arg(m_silent.fullServerName());
    return m_buses.value(name);
}

void TestAccessibilityBus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Two accessibility buses with their registries on them, a bare one without, and a session
    // bus whose launcher service names the first.
    for (const QString &name : {QStringLiteral("reader"), QStringLiteral("other")}) {
        const QString address = startBus(name);
        QVERIFY2(!address.isEmpty(), "dbus-daemon did not start");
        QDBusConnection registry = QDBusConnection::connectToBus(address, name + QStringLiteral("-registry"));
        QVERIFY(registry.registerService(QStringLiteral("org.a11y.atspi.Registry")));
    }
    QVERIFY(!startBus(QStringLiteral("bare")).isEmpty());
    const QString session = startBus(QStringLiteral("session"));
    QDBusConnection launcherBus = QDBusConnection::connectToBus(session, QStringLiteral("launcher"));
    m_launcher = new Launcher(address(QStringLiteral("reader")));
    m_launcher->setParent(this);
    QVERIFY(launcherBus.registerObject(QStringLiteral("/org/a11y/bus"), m_launcher, QDBusConnection::ExportScriptableSlots));
    QVERIFY(launcherBus.registerService(QStringLiteral("org.a11y.Bus")));
    // Takes connections and never says a word, as a stopped bus does.
    QVERIFY(m_silent.listen(m_dir.filePath(QStringLiteral("silent-socket"))));
}

void TestAccessibilityBus::cleanupTestCase()
{
    for (auto &daemon : m_daemons) {
        daemon->kill();
        daemon->waitForFinished();
    }
}

void TestAccessibilityBus::cleanup()
{
    qunsetenv("AT_SPI_BUS_ADDRESS");
}

// The launcher service answers on this thread: the search, which blocks, runs on another.
void TestAccessibilityBus::runOnThread(const std::function<void()> &search)
{
    std::unique_ptr<QThread> thread(QThread::create(search));
    thread->start();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000); }();
}

QString TestAccessibilityBus::findOnThread(const AccessibilityBus::Sources &sources)
{
    QString found = QStringLiteral("(none yet)");
    runOnThread([&] { found = AccessibilityBus::find(sources, 1500); });
    return found;
}

void TestAccessibilityBus::firstNamedBusThatAnswers_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("xRoot");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("found");
    QTest::newRow("the login's, before the display's") << "reader" << "other" << "session" << "reader";
    QTest::newRow("the display's, before the session's") << "" << "other" << "session" << "other";
    QTest::newRow("the display's, where the login names none") << "" << "reader" << "" << "reader";
    QTest::newRow("the display's, where the login's is gone") << "gone" << "reader" << "" << "reader";
    QTest::newRow("a bus without its registry passed over") << "bare" << "reader" << "" << "reader";
    QTest::newRow("the session's launcher asked where the others name none") << "" << "" << "session" << "reader";
    QTest::newRow("the session's launcher asked where the display's is gone") << "" << "gone" << "session" << "reader";
    QTest::newRow("none where the session has no launcher") << "" << "" << "bare" << "";
    QTest::newRow("none from a silent session bus") << "" << "" << "silent" << "";
    QTest::newRow("none from a bus that is gone") << "gone" << "" << "" << "";
    // The one limit is spent on it: the next is not waited for.
    QTest::newRow("a silent bus ends the search") << "silent" << "reader" << "session" << "";
    QTest::newRow("none named") << "" << "" << "" << "";
}

void TestAccessibilityBus::firstNamedBusThatAnswers()
{
    QFETCH(QString, login);
    QFETCH(QString, xRoot);
    QFETCH(QString, session);
    QFETCH(QString, found);
    const QString got = findOnThread({address(login), address(xRoot).toUtf8(), address(session)});
    QCOMPARE(got, address(found));
}

void TestAccessibilityBus::launcherNotStartedForTheAsking()
{
    // A session bus that would start a launcher on demand, which here leaves a mark instead.
    const QString services = m_dir.filePath(QStringLiteral("services"));
    QVERIFY(QDir().mkpath(services));
    const QString mark = m_dir.filePath(QStringLiteral("launcher-started"));
    QFile service(services + QStringLiteral("/org.a11y.Bus.service"));
    QVERIFY(service.open(QIODevice::WriteOnly));
    service.write(QStringLiteral("[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/bin/touch %1\n").arg(mark).toUtf8());
    service.close();
    const QString session = startBus(QStringLiteral("activating"), services);
    QVERIFY(!session.isEmpty());
    QCOMPARE(findOnThread({QString(), QByteArray(), session}), QString());
    // Started, it would have left the mark while the search waited for it.
    QVERIFY2(!QFile::exists(mark), "the search started the launcher");
    // Where the bus is asked to start it, the mark comes.
    QDBusConnection bus = QDBusConnection::connectToBus(session, QStringLiteral("activator"));
    QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    start << QStringLiteral("org.a11y.Bus") << 0u;
    bus.asyncCall(start);
    QTRY_VERIFY(QFile::exists(mark));
}

// The login names its bus in AT_SPI_BUS_ADDRESS, which Qt's bridge reads: it is to hold the bus
// found, or be gone where none answers (the bridge would wait on a dead one). An empty variable
// in the table is one not set at all.
void TestAccessibilityBus::handedToQt_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("xRoot");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("handed");
    QTest::addColumn<QString>("variable");
    QTest::newRow("the login's bus answers: left to it") << "reader" << "" << "" << true << "reader";
    QTest::newRow("the login's bus is gone and none else is named: the variable gone")
        << "gone" << "" << "" << false << "";
    QTest::newRow("the login's bus is gone, the session has no launcher: the variable gone")
        << "gone" << "" << "bare" << false << "";
    QTest::newRow("the login's bus is gone, the display's answers: the display's")
        << "gone" << "other" << "" << true << "other";
    QTest::newRow("the login's bus is gone, the session's launcher names one: that one")
        << "gone" << "" << "session" << true << "reader";
}

void TestAccessibilityBus::handedToQt()
{
    QFETCH(QString, login);
    QFETCH(QString, xRoot);
    QFETCH(QString, session);
    QFETCH(bool, handed);
    QFETCH(QString, variable);
    qputenv("AT_SPI_BUS_ADDRESS", address(login).toLocal8Bit());
    bool got = !handed;
    runOnThread([&] {
        got = AccessibilityBus::handToQt(
            {qEnvironmentVariable("AT_SPI_BUS_ADDRESS"), address(xRoot).toUtf8(), address(session)});
    });
    QCOMPARE(got, handed);
    QCOMPARE(qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS"), !variable.isEmpty());
    QCOMPARE(qEnvironmentVariable("AT_SPI_BUS_ADDRESS"), address(variable));
}

QTEST_GUILESS_MAIN(TestAccessibilityBus)
#include "tst_accessibilitybus.moc"
