// SPDX-License-Identifier: MIT
// The running copy on a private session bus: every method of the application interface, as a
// launcher or a second start calls it, brings the clock forward.
#include "runningcopy.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QtTest>

class TestRunningCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMethodBringsTheClockForward_data();
    void everyMethodBringsTheClockForward();

private:
    QProcess m_bus;
    QString m_address;
    QObject m_owner;
    int m_activations = 0;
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
    QVERIFY(RunningCopy::serve(&m_owner, [this] { ++m_activations; }));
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
    QCOMPARE(m_activations, before + 1);
}

QTEST_GUILESS_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
