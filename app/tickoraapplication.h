// SPDX-License-Identifier: MIT
// The application object: an error that escapes an event handler still reaches the error box, and
// a session manager never starts the program again at a login.
#pragma once

#include <QApplication>

class QSessionManager;

class TickoraApplication : public QApplication
{
    Q_OBJECT
public:
    TickoraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Turns SIGTERM, SIGINT and SIGHUP into a normal close of the program.
    void watchTerminationSignals();

signals:
    void terminationRequested();

private:
    static void stayOutOfSavedSession(QSessionManager &manager);
};
