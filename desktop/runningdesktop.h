// SPDX-License-Identifier: MIT
// The desktop's door as the program runs it: the session followed, the tray icon, the running
// copy's service on the session bus, the X display's hints and sway's mover.
#pragma once

#include "desktop.h"

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <memory>

class RunningDesktop : public Desktop
{
    Q_OBJECT
public:
    // What the desktop takes from the login before Qt's application object exists.
    struct Login
    {
        // The session bus's address; Qt's own view of the bus is hidden from then on.
        QString busAddress;
        // Screen readers' bus was found and handed to Qt's bridge, which is to be switched on.
        bool readable = false;
    };

    // Whether the X display the program is to run on answers within the time; true where the
    // platform chosen is not X11. Call before the application object, which would abort on a
    // display that does not.
    static bool displayAnswers(int withinMs);

    // Call before the application object. Qt's own calls to the session bus would hold the GUI
    // thread for as long as the bus takes, so the program keeps the bus to connections of its own;
    // Qt's bridge to screen readers, which seeks their bus through the session bus, is handed it.
    static Login beforeApplication();
    // Call once the application object exists, before the first window, which a screen reader then
    // hears of as it comes.
    static void afterApplication(const Login &login);

    // A second start asks the running copy whether its icon is shown in a tray, and has it bring
    // its clock forward unless it says so: whether it was asked to and answered.
    static bool bringRunningCopyForward(const Login &login);
    // The clock window another copy shows where the user can see it, or 0 where there is none.
    // Waits up to waitMs for it to come up, as it does just after it was brought forward.
    static WId runningClock(int waitMs);

    // Starts following the session at once: the bus, its tray watcher and hosts, the XEmbed tray.
    explicit RunningDesktop(const Login &login, QObject *parent = nullptr);
    ~RunningDesktop() override;

    void prepareIcon(const QIcon &picture, QMenu *menu) override;
    bool addIcon() override;
    bool setIconTip(const QString &tip) override;
    bool removeIcon() override;
    bool iconShown() const override;

    void bringHere(QWidget *window) override;
    void keepOutOfTaskbar(QWidget *window) override;
    bool framesNothing() const override;
    bool moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done) override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
