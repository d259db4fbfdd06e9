// SPDX-License-Identifier: MIT
// The application object: turns any error from any handler into the standard error box, and keeps
// the program out of the sessions a session manager saves.
#include "tickoraapplication.h"
#include "util/errorbox.h"

#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

TickoraApplication::TickoraApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt answers every save of the session with the program's restart command and a hint that it
    // set itself, and it sends the hint after either request. Both are served, so that a save of
    // the one kind only is served too.
    connect(this, &QGuiApplication::saveStateRequest, this, &TickoraApplication::stayOutOfSavedSession);
    connect(this, &QGuiApplication::commitDataRequest, this, &TickoraApplication::stayOutOfSavedSession);
}

// A login starts the program from its autostart entry; a copy the session manager started there
// again would be a second one, which only says that one runs. Nothing of a session is the
// program's to restore (every setting is stored as it changes), so every copy, however it was
// started, asks never to be started again. It asks no leave to interact with the user and holds
// nothing up: the end of the session ends it at once.
void TickoraApplication::stayOutOfSavedSession(QSessionManager &manager)
{
    manager.setRestartHint(QSessionManager::RestartNever);
}

bool TickoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowStandardError(ErrorMessage(error));
    } catch (...) {
        ShowStandardError(QStringLiteral("Unknown error"));
    }
    return false;
}

namespace {
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t endArmed = 0;

// The event loop ends the program within moments of a termination signal. A main thread that
// cannot get back to it (a display connection waiting for a reply that cannot come) would
// leave the program deaf to every further signal: a few seconds on, it is ended from here.
constexpr unsigned TerminationGraceSeconds = 5;

void onAlarm(int)
{
    ::_exit(0);
}

void onSignal(int)
{
    if (!endArmed) {
        endArmed = 1;
        ::alarm(TerminationGraceSeconds);
    }
    // Never waits: when the socket is full, a wake-up is already pending and one more byte
    // adds nothing. A blocking write would hold whichever thread the signal landed on, the
    // main thread too, once a burst of signals had filled the socket.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

void TickoraApplication::watchTerminationSignals()
{
    // A signal handler may only write to a pipe; the event loop does the rest.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        // However many signals came, they ask for one thing: the socket is emptied and the
        // request made once.
        char bytes[256];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        emit terminationRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
    struct sigaction ending = {};
    ending.sa_handler = onAlarm;
    sigemptyset(&ending.sa_mask);
    sigaction(SIGALRM, &ending, nullptr);
}
