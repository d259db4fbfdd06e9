// SPDX-License-Identifier: MIT
// The running copy's side of the application interface: requests that come faster than they are
// served are merged, and none is lost.
#include "runningcopy.h"

#include <QTest>

class TestRunningCopy : public QObject
{
    Q_OBJECT
private slots:
    void requestsMerged_data();
    void requestsMerged();
    void requestAfterServedIsServedAgain();
};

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

QTEST_GUILESS_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
