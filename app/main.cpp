// SPDX-License-Identifier: MIT
// Entry: one copy at a time, three windows, the message loop.
#include "art.h"
#include "errorbox.h"
#include "messagelistener.h"
#include "pointerjumps.h"
#include "runningcopy.h"
#include "singleinstance.h"
#include "tickoraapplication.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <cstdio>
#include <memory>

namespace {

// The clock needs always-on-top and window placement, which native Wayland does not grant to
// programs: under Wayland it runs through XWayland. Without any display it cannot run at all.
bool chooseDisplay()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (x11) {
        if (wayland)
            qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    std::fprintf(stderr, wayland
                     ? "tickora: this Wayland session offers no XWayland display (DISPLAY is not set); the clock needs one.\n"
                     : "tickora: no display found (DISPLAY is not set); start the clock from a desktop session.\n");
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!chooseDisplay())
        return 1;

    TickoraApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tickora"));
    app.setDesktopFileName(QStringLiteral("org.varnholt.Tickora"));

    SingleInstanceLock lock;
    if (!lock.acquire()) {
        // Where no tray holds the running copy's icon, its clock may be closed with no way
        // back to it but this start. Where a tray holds it, the icon is the way back.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            RunningCopy::activate();
        QMessageBox::warning(nullptr, ApplicationTitle,
                             QStringLiteral("Another Instance of this Program is still running."), QMessageBox::Ok);
        return 0;
    }

    try {
        app.setQuitOnLastWindowClosed(false);
        KeepClicksWherePointerMoved();
        app.setWindowIcon(ApplicationIcon());
        ErrorBox::instance();

        auto form1 = std::make_unique<TForm1>();
        auto form2 = std::make_unique<TForm2>();
        auto form3 = std::make_unique<TForm3>();
        form1->setWindows(form2.get(), form3.get());
        // The idle message listener holds its port for the whole run; a port already taken
        // leaves the program without one.
        MessageListener NMMSGServ1;
        NMMSGServ1.start(MessageListenerPort);
        RunningCopy::serve(form1.get(), [form = form1.get()] { form->Uhrzeitanzeigen1Click(); });

        QObject::connect(form1.get(), &TForm1::terminateRequested, &app, &QCoreApplication::quit);
        QObject::connect(&app, &TickoraApplication::terminationRequested, form1.get(), &QWidget::close);
        // A session manager asks programs to save both at checkpoints, while the session goes
        // on, and before it ends: there is nothing to save (every change is stored at once),
        // so the clock and its tray icon go on. When the session does end, Qt closes the
        // windows and the program leaves by its normal exit path.
        app.watchTerminationSignals();

        form1->show();
        app.exec();
        // The tray icon goes with the program on every path, the signals' too.
        form1->FormCloseQuery();
    } catch (const std::exception &error) {
        // The event loop has ended: the box is shown and waited for here.
        QMessageBox::critical(nullptr, ApplicationTitle, StandardErrorText(ErrorMessage(error)));
    }
    return 0;
}
