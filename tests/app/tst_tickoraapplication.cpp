// SPDX-License-Identifier: MIT
// The application object: an error that escapes an event handler reaches the error box, and the
// program goes on; a session manager's save of the session is told never to restart the program.
#include "app/tickoraapplication.h"
#include "util/errorbox.h"
#include "util/tickoraerror.h"

#include <QSessionManager>
#include <QSignalSpy>
#include <QtTest>

using SessionRequest = void (QGuiApplication::*)(QSessionManager &);
Q_DECLARE_METATYPE(SessionRequest)

class TestTickoraApplication : public QObject
{
    Q_OBJECT
private slots:
    void errorFromAnEventIsShownAndTheProgramGoesOn();
    void sessionIsToldNeverToRestartTheProgram_data();
    void sessionIsToldNeverToRestartTheProgram();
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

void TestTickoraApplication::sessionIsToldNeverToRestartTheProgram_data()
{
    QTest::addColumn<SessionRequest>("request");
    // The session manager asks for one or both at a checkpoint and at the end of the session;
    // the hint goes out after whichever it asked for.
    QTest::newRow("save of the program's state") << &QGuiApplication::saveStateRequest;
    QTest::newRow("commit of the user's data") << &QGuiApplication::commitDataRequest;
}

// Qt hands the requests the application's own session manager, which it made as its child; what
// the handlers leave in it is what Qt sends the session manager.
void TestTickoraApplication::sessionIsToldNeverToRestartTheProgram()
{
    QFETCH(SessionRequest, request);
    auto *manager = qApp->findChild<QSessionManager *>();
    QVERIFY(manager);
    // As Qt starts: restarted at the next login if the program still runs when the session ends.
    manager->setRestartHint(QSessionManager::RestartIfRunning);
    (qApp->*request)(*manager);
    QCOMPARE(manager->restartHint(), QSessionManager::RestartNever);
}

int main(int argc, char **argv)
{
    TickoraApplication app(argc, argv);
    TestTickoraApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tickoraapplication.moc"
