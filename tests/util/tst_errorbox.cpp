// SPDX-License-Identifier: MIT
// The one place errors reach the user: the full-stop rule, handlers that throw, and the box.
#include "util/errorbox.h"
#include "util/tickoraerror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Checks the text rule on its own, then the path from a throwing handler through ReportingErrors
// to the box's signal, and last the real box on screen. The error box is one instance for the
// whole run, so each test that reaches it first sets whether it is interactive.
class TestErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void fullStopRule_data();
    void fullStopRule();
    void errorFromAHandlerIsShownAndTheProgramGoesOn();
    void boxWaitsForAnAnswerInTheClocksLayer();
};

void TestErrorBox::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Disk full" << "Disk full.";
    QTest::newRow("full stop stays single") << "Disk full." << "Disk full.";
    // The last character decides by its code: the quote is 0x27 and '.' is 0x2E, so nothing is
    // added, while the '2' of the next row is 0x32 and gets the stop.
    QTest::newRow("quote sorts before the stop") << "Failed to set data for 'Pic'" << "Failed to set data for 'Pic'";
    QTest::newRow("digit sorts after the stop") << "Error 42" << "Error 42.";
    QTest::newRow("closing bracket sorts before") << "Bad value (7)" << "Bad value (7)";
    QTest::newRow("empty") << "" << "";
}

void TestErrorBox::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(StandardErrorText(message), shown);
}

void TestErrorBox::errorFromAHandlerIsShownAndTheProgramGoesOn()
{
    ErrorBox::instance().setInteractive(false);
    // The signal goes out before the interactive check, so errors are counted even with the box
    // off.
    QSignalSpy spy(&ErrorBox::instance(), &ErrorBox::shown);
    QTimer failing;
    int runs = 0;
    connect(&failing, &QTimer::timeout, this, [&runs] {
        ReportingErrors([&runs] {
            ++runs;
            // Odd runs raise the program's own error and even runs a library one, so both branches
            // of ErrorMessage are taken; the first run is spy entry 0.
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

// The clock stays on top: the box stands in its layer, and while it waits for its OK the clock's
// tick leaves it above the clock.
void TestErrorBox::boxWaitsForAnAnswerInTheClocksLayer()
{
    ErrorBox::instance().setInteractive(true);
    // A failed check returns early, and the guard still turns the box off then.
    const auto quiet = qScopeGuard([] { ErrorBox::instance().setInteractive(false); });
    ShowStandardError(QStringLiteral("Disk full"));
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), ApplicationTitle);
    QCOMPARE(box->text(), QStringLiteral("Disk full."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // The box deletes itself once closed, so its pointer is not touched after the click.
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
