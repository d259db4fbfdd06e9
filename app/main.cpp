// SPDX-License-Identifier: MIT
// Entry: one copy at a time, three windows, the message loop.
#include "resources/art.h"
#include "commandline.h"
#include "displaychoice.h"
#include "util/errorbox.h"
#include "util/freememory.h"
#include "util/logcategories.h"
#include "net/messagelistener.h"
#include "util/programids.h"
#include "desktop/runningdesktop.h"
#include "singleinstance.h"
#include "tickoraapplication.h"
#include "settings/unit1.h"
#include "unit2.h"
#include "clock/unit3.h"

#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace {

// How long an activated copy's clock may take to come up before the box opens on its own.
constexpr int ClockComesUpMs = 1500;

bool chooseDisplay()
{
    const DisplayChoice::Choice choice = DisplayChoice::choose(
        qgetenv("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("DISPLAY"), !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (choice.refusal) {
        std::fputs(choice.refusal, stderr);
        return false;
    }
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    return true;
}

// The running copy's clock stays on top and raises itself on every tick: the box belongs to it,
// so the window manager keeps it above the clock, or it would open behind it where the clock
// covers the screen's middle. waitMs: how long the clock may take to come up.
void sayAnotherCopyRuns(int waitMs)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle,
                    QStringLiteral("Another Instance of this Program is still running."), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    std::unique_ptr<QWindow> clock;
    if (const WId id = RunningDesktop::runningClock(waitMs)) {
        clock.reset(QWindow::fromWinId(id));
        box.winId();
        box.windowHandle()->setTransientParent(clock.get());
    }
    box.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    ShareOneHeap();
    // Before anything starts: --help and --version answer with or without a display.
    const CommandLine::Request command = CommandLine::read(argc, argv);
    if (command.action != CommandLine::Action::Run)
        return CommandLine::answer(command);
    CommandLine::handOver(command, argc, argv);
    if (!chooseDisplay())
        return 1;
    // Qt would end the program with an abort. A live server answers well within 10 s, also
    // over a slow link.
    if (!RunningDesktop::displayAnswers(10000)) {
        std::fprintf(stderr, "tickora: the X display %s does not answer; start the clock from a desktop session.\n",
                     qgetenv("DISPLAY").constData());
        return 1;
    }
    // Before Qt first touches the bus: the program joins it on connections of its own, which
    // never hold the GUI thread, and Qt's tray icon stays with the XEmbed tray.
    const RunningDesktop::Login login = RunningDesktop::beforeApplication();

    TickoraApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tickora"));
    app.setDesktopFileName(ApplicationId);
    // Also the second start's box carries it, where the window manager shows one.
    app.setWindowIcon(ApplicationIcon());
    // Before the first window, which a screen reader then hears of as it comes; the second
    // start's box too.
    RunningDesktop::afterApplication(login);

    SingleInstanceLock lock;
    if (!lock.acquire()) {
        // Where no tray shows the running copy's icon, its clock may be closed with no way back to
        // it but this start. Only where the copy itself says its icon is shown is it left alone.
        sayAnotherCopyRuns(RunningDesktop::bringRunningCopyForward(login) ? ClockComesUpMs : 0);
        return 0;
    }

    try {
        app.setQuitOnLastWindowClosed(false);
        ErrorBox::instance();

        // Before the windows, and so gone after them: it follows what the session offers from now
        // on, and a second start's request reaches the settings window through it.
        RunningDesktop desktop(login);
        auto form2 = std::make_unique<TForm2>();
        auto form3 = std::make_unique<TForm3>(desktop);
        // Made last and so gone first: the settings window works with the other two all along.
        auto form1 = std::make_unique<TForm1>(*form2, *form3, desktop);
        form1->start();
        // The idle message listener holds its port for the whole run; a port already taken
        // leaves the program without one.
        MessageListener NMMSGServ1;
        if (!NMMSGServ1.start(MessageListenerPort))
            qCInfo(lcStart, "no message listener: port %d is taken or cannot be bound", int(MessageListenerPort));

        QObject::connect(form1.get(), &TForm1::terminateRequested, &app, &QCoreApplication::quit);
        QObject::connect(&app, &TickoraApplication::terminationRequested, form1.get(), &QWidget::close);
        // A session manager asks programs to save both at checkpoints, while the session goes
        // on, and before it ends: there is nothing to save (every change is stored at once),
        // so the clock and its tray icon go on. When the session does end, Qt closes the
        // windows and the program leaves by its normal exit path.
        app.watchTerminationSignals();

        form1->show();
        app.exec();
        // The tray icon goes with the program on every path: a loop that ended without the window's
        // close (Qt's own quit, at a session's end) has its close query run now.
        form1->FormCloseQuery();
    } catch (const std::exception &error) {
        // The event loop has ended: the box is shown and waited for here.
        QMessageBox::critical(nullptr, ApplicationTitle, StandardErrorText(ErrorMessage(error)));
    }
    return 0;
}
