// SPDX-License-Identifier: MIT
// The application object: an error that escapes an event handler reaches the error box, and the
// program goes on.
#include "app/tickoraapplication.h"
#include "util/errorbox.h"
#include "util/tickoraerror.h"

#include <QSignalSpy>
#include <QtTest>

class TestTickoraApplication : public QObject
{
    Q_OBJECT
private slots:
    void errorFromAnEventIsShownAndTheProgramGoesOn();
};

// The last resort: an event handler that throws, caught where the application delivers it.
void TestTickoraApplication::errorFromAnEventIsShownAndTheProgramGoesOn()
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

int main(int argc, char **argv)
{
    TickoraApplication app(argc, argv);
    TestTickoraApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tickoraapplication.moc"
