// SPDX-License-Identifier: MIT
// The one place errors reach the user: the full-stop rule, and handlers that throw.
#include "util/errorbox.h"
#include "app/tickoraapplication.h"
#include "util/tickoraerror.h"
#include "clock/clockdesktop.h"
#include "clock/unit3.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestErrors : public QObject
{
    Q_OBJECT
private slots:
    void fullStopRule_data();
    void fullStopRule();
    void errorFromAHandlerIsShownAndTheProgramGoesOn();
    void errorFromAnEventIsShownAndTheProgramGoesOn();
    void minimisedClockWindowIsHidden();
};

void TestErrors::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Disk full" << "Disk full.";
    QTest::newRow("full stop stays single") << "Disk full." << "Disk full.";
    QTest::newRow("quote sorts before the stop") << "Failed to set data for 'Pic'" << "Failed to set data for 'Pic'";
    QTest::newRow("digit sorts after the stop") << "Error 42" << "Error 42.";
    QTest::newRow("closing bracket sorts before") << "Bad value (7)" << "Bad value (7)";
    QTest::newRow("empty") << "" << "";
}

void TestErrors::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(StandardErrorText(message), shown);
}

void TestErrors::errorFromAHandlerIsShownAndTheProgramGoesOn()
{
    ErrorBox::instance().setInteractive(false);
    QSignalSpy spy(&ErrorBox::instance(), &ErrorBox::shown);
    QTimer failing;
    int runs = 0;
    connect(&failing, &QTimer::timeout, this, [&runs] {
        ReportingErrors([&runs] {
            ++runs;
            if (runs % 2)
                throw ConvertError(QStringLiteral("'x' is not a valid integer value"));
            throw std::length_error("vector too long");
        });
    });
    failing.start(5);
    QTRY_VERIFY(runs >= 4);
    failing.stop();
    QCOMPARE(spy.count(), runs);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("vector too long."));
}

// The last resort: an event handler that throws, caught where the application delivers it.
void TestErrors::errorFromAnEventIsShownAndTheProgramGoesOn()
{
    struct Throwing : QObject
    {
        int events = 0;
        void customEvent(QEvent *) override
        {
            ++events;
            throw TickoraError(QStringLiteral("Something broke"));
        }
    } receiver;
    ErrorBox::instance().setInteractive(false);
    QSignalSpy spy(&ErrorBox::instance(), &ErrorBox::shown);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTRY_COMPARE(receiver.events, 3);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Something broke."));
}

void TestErrors::minimisedClockWindowIsHidden()
{
    ClockDesktop desktop;
    TForm3 clock(desktop);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    clock.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(clock.isHidden());
    // Shown again, it comes back as a window.
    clock.show();
    QVERIFY(!(clock.windowState() & Qt::WindowMinimized));
}

int main(int argc, char **argv)
{
    TickoraApplication app(argc, argv);
    TestErrors test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errors.moc"
