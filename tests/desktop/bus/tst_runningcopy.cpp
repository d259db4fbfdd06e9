// SPDX-License-Identifier: MIT
// The running copy's application interface: every method, as a launcher or a second start calls it
// over a private session bus, brings the clock forward; requests that come faster than they are
// served are merged, and none is lost.
#include "desktop/bus/runningcopy.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(RunningCopy::Answer)

class TestRunningCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMethodBringsTheClockForward_data();
    void everyMethodBringsTheClockForward();
    void callerAnsweredOnlyOnceTheClockIsShown();
    void requestsMerged_data();
    void requestsMerged();
    void requestAfterServedIsServedAgain();
    void secondStartAsksFirst_data();
    void secondStartAsksFirst();

private:
    QProcess m_bus;
    QString m_address;
    QObject m_owner;
    int m_activations = 0;
    std::function<void()> m_whileShowing;
    bool m_iconShown = false;
};

void TestRunningCopy::initTestCase()
{
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is missing");
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    // Read when the program first asks for its session bus, which is below.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    auto *service = new RunningCopy::Service(
        [this] {
            ++m_activations;
            if (m_whileShowing)
                m_whileShowing();
        },
        [this] { return m_iconShown; }, &m_owner);
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("running-copy"));
    QVERIFY(bus.isConnected());
    service->serveOn(bus);
    QTRY_VERIFY(bus.interface()->isServiceRegistered(RunningCopy::ServiceName).value());
}

void TestRunningCopy::cleanupTestCase()
{
    m_bus.kill();
    m_bus.waitForFinished();
}

void TestRunningCopy::everyMethodBringsTheClockForward_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::newRow("Activate") << "Activate" << QVariantList{QVariantMap()};
    QTest::newRow("Open, with a file") << "Open"
                                       << QVariantList{QStringList{QStringLiteral("file:///tmp/x.bmp")}, QVariantMap()};
    QTest::newRow("ActivateAction, with an action") << "ActivateAction"
                                                    << QVariantList{QStringLiteral("quit"), QVariantList(), QVariantMap()};
}

void TestRunningCopy::everyMethodBringsTheClockForward()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    // Another client on the same bus, as a launcher is.
    QDBusConnection caller = QDBusConnection::connectToBus(m_address, QStringLiteral("caller"));
    QVERIFY(caller.isConnected());
    QDBusMessage call = QDBusMessage::createMethodCall(RunningCopy::ServiceName, RunningCopy::ObjectPath,
                                                       QStringLiteral("org.freedesktop.Application"), method);
    call.setArguments(arguments);
    const int before = m_activations;
    QDBusPendingCall answer = caller.asyncCall(call);
    QTRY_VERIFY(answer.isFinished());
    QVERIFY2(!answer.isError(), qPrintable(answer.error().message()));
    QTRY_COMPARE(m_activations, before + 1);
}

// A second start opens its box once its call is answered: answered before the clock has come
// forward, the box opens first and the clock then comes up over it, with the focus.
void TestRunningCopy::callerAnsweredOnlyOnceTheClockIsShown()
{
    std::atomic<bool> answered = false;
    bool answeredWhileShowing = false;
    m_whileShowing = [&] {
        // Long enough for an answer already sent to reach the caller's thread.
        QDeadlineTimer deadline(1000);
        while (!answered && !deadline.hasExpired())
            QThread::msleep(10);
        answeredWhileShowing = answered;
    };
    const int before = m_activations;
    std::unique_ptr<QThread> caller(QThread::create([&] {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("second start"));
        QDBusMessage call = QDBusMessage::createMethodCall(RunningCopy::ServiceName, RunningCopy::ObjectPath,
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
        call << QVariantMap();
        bus.call(call, QDBus::Block, 10000);
        answered = true;
    }));
    caller->start();
    QTRY_VERIFY_WITH_TIMEOUT(caller->isFinished(), 15000);
    m_whileShowing = nullptr;
    QCOMPARE(m_activations, before + 1);
    QVERIFY2(!answeredWhileShowing, "the caller was answered before the clock had come forward");
}

void TestRunningCopy::requestsMerged_data()
{
    QTest::addColumn<int>("requests");
    QTest::newRow("one") << 1;
    QTest::newRow("two in a row") << 2;
    QTest::newRow("a burst of ten thousand") << 10000;
}

void TestRunningCopy::requestsMerged()
{
    QFETCH(int, requests);
    int shown = 0;
    QObject owner;
    ApplicationInterface interface([&shown] { ++shown; }, &owner);
    // As the bus delivers them: each one a call of its own, before the loop runs again.
    for (int i = 0; i < requests; ++i) {
        switch (i % 3) {
        case 0:
            interface.Activate({});
            break;
        case 1:
            interface.Open({QStringLiteral("file:///tmp/x")}, {});
            break;
        default:
            interface.ActivateAction(QStringLiteral("quit"), {}, {});
            break;
        }
    }
    // Served from the event loop, not inside the bus's call.
    QCOMPARE(shown, 0);
    QTRY_COMPARE(shown, 1);
    QCoreApplication::processEvents();
    QCOMPARE(shown, 1);
}

void TestRunningCopy::requestAfterServedIsServedAgain()
{
    int shown = 0;
    QObject owner;
    ApplicationInterface interface([&shown] { ++shown; }, &owner);
    interface.Activate({});
    QTRY_COMPARE(shown, 1);
    // The user closed the clock in between: a new request shows it again.
    interface.Activate({});
    QTRY_COMPARE(shown, 2);
}

void TestRunningCopy::secondStartAsksFirst_data()
{
    QTest::addColumn<bool>("knowsQuestion");
    QTest::addColumn<bool>("iconShown");
    QTest::addColumn<RunningCopy::Answer>("answer");
    QTest::addColumn<int>("activations");
    QTest::newRow("icon in a tray: left alone") << true << true << RunningCopy::Answer::IconShown << 0;
    QTest::newRow("icon in no tray: brought forward") << true << false << RunningCopy::Answer::Activated << 1;
    // An older copy answers the question with an error: the error's text is not a yes.
    QTest::newRow("a copy that does not know the question: brought forward")
        << false << true << RunningCopy::Answer::Activated << 1;
}

void TestRunningCopy::secondStartAsksFirst()
{
    QFETCH(bool, knowsQuestion);
    QFETCH(bool, iconShown);
    QFETCH(RunningCopy::Answer, answer);
    QFETCH(int, activations);
    m_iconShown = iconShown;
    m_activations = 0;
    QDBusConnection copy(QStringLiteral("running-copy"));
    auto *served = m_owner.findChild<ApplicationInterface *>();
    QVERIFY(served);
    // The application interface alone at the copy's object, as an older copy offers it.
    ApplicationInterface older([this] { ++m_activations; }, nullptr);
    if (!knowsQuestion) {
        copy.unregisterObject(RunningCopy::ObjectPath);
        QVERIFY(copy.registerObject(RunningCopy::ObjectPath, &older, QDBusConnection::ExportAllSlots));
    }
    const auto restore = qScopeGuard([&] {
        if (knowsQuestion)
            return;
        copy.unregisterObject(RunningCopy::ObjectPath);
        copy.registerObject(RunningCopy::ObjectPath, served,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors);
    });
    // The second start's calls block, as in a second start: the copy answers on this thread.
    RunningCopy::Answer got = RunningCopy::Answer::NoBus;
    std::unique_ptr<QThread> start(QThread::create([&] { got = RunningCopy::askAndActivate(m_address); }));
    start->start();
    QTRY_VERIFY_WITH_TIMEOUT(start->isFinished(), 10000);
    QCOMPARE(got, answer);
    QCOMPARE(m_activations, activations);
}

QTEST_GUILESS_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
