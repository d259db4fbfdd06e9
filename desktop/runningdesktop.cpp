// SPDX-License-Identifier: MIT
// The desktop's door as the program runs it.
#include "runningdesktop.h"

#include "desktop/bus/accessibilitybus.h"
#include "desktop/bus/runningcopy.h"
#include "desktop/bus/sessionbus.h"
#include "desktop/session/sessiondriver.h"
#include "desktop/sway/swaymove.h"
#include "desktop/tray/notifyicon.h"
#include "desktop/x11/listedwindows.h"
#include "desktop/x11/pointerjumps.h"
#include "desktop/x11/skiptaskbar.h"
#include "desktop/x11/workspace.h"
#include "desktop/x11/x11display.h"

#include <QWidget>

// Made in this order and gone in the reverse one: the icon and the service work with the
// session all along.
struct RunningDesktop::Parts
{
    Parts(RunningDesktop &door, const QString &busAddress)
        : session(busAddress),
          runningCopy([&door] { emit door.activationRequested(); }, [&door] { return door.iconShown(); })
    {
    }

    SessionDriver session;
    RunningCopy::Service runningCopy;
    SwayMover swayMover;
    // Made when the settings window gives the icon its picture and menu.
    std::unique_ptr<NotifyIcon> icon;
};

bool RunningDesktop::displayAnswers(int withinMs)
{
    return qgetenv("QT_QPA_PLATFORM") != "xcb" || X11Display::answers(withinMs);
}

RunningDesktop::Login RunningDesktop::beforeApplication()
{
    Login login;
    login.busAddress = SessionBus::address();
    SessionBus::hide();
    // The headless platforms, chosen by tests and tools, have no bridge to screen readers.
    login.readable = qgetenv("QT_QPA_PLATFORM") == "xcb"
        && AccessibilityBus::handToQt(
            {qEnvironmentVariable("AT_SPI_BUS_ADDRESS"), X11Display::rootText("AT_SPI_BUS"), login.busAddress});
    return login;
}

void RunningDesktop::afterApplication(const Login &login)
{
    if (login.readable)
        AccessibilityBus::switchQtBridgeOn();
}

bool RunningDesktop::bringRunningCopyForward(const Login &login)
{
    return RunningCopy::askAndActivate(login.busAddress) == RunningCopy::Answer::Activated;
}

WId RunningDesktop::runningClock(int waitMs)
{
    return ListedWindows::runningClock(waitMs);
}

RunningDesktop::RunningDesktop(const Login &login, QObject *parent)
    : Desktop(parent), m_parts(std::make_unique<Parts>(*this, login.busAddress))
{
    KeepClicksWherePointerMoved();
    SessionDriver &session = m_parts->session;
    // On every bus the session joins, the first and each one started anew.
    connect(&session, &SessionDriver::busJoined, &m_parts->runningCopy, &RunningCopy::Service::serveOn);
    session.start();
}

RunningDesktop::~RunningDesktop() = default;

void RunningDesktop::prepareIcon(const QIcon &picture, QMenu *menu)
{
    if (m_parts->icon)
        return;
    m_parts->icon = std::make_unique<NotifyIcon>(picture, menu, m_parts->session);
    connect(m_parts->icon.get(), &NotifyIcon::doubleClicked, this, &Desktop::iconActivated);
    connect(m_parts->icon.get(), &NotifyIcon::contextRequested, this, &Desktop::iconMenuRequested);
}

bool RunningDesktop::addIcon()
{
    return m_parts->icon && m_parts->icon->send(NotifyIcon::Add);
}

bool RunningDesktop::setIconTip(const QString &tip)
{
    return m_parts->icon && m_parts->icon->send(NotifyIcon::Modify, tip);
}

bool RunningDesktop::removeIcon()
{
    return m_parts->icon && m_parts->icon->send(NotifyIcon::Delete);
}

bool RunningDesktop::iconShown() const
{
    return m_parts->icon && m_parts->icon->shownInTray();
}

void RunningDesktop::bringHere(QWidget *window)
{
    Workspace::bringHere(window->windowHandle());
}

void RunningDesktop::keepOutOfTaskbar(QWidget *window)
{
    KeepOutOfTaskbar(window);
}

bool RunningDesktop::framesNothing() const
{
    return UnderSway();
}

// sway answers an X window's own request to move by centring it again; its socket moves it.
bool RunningDesktop::moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done)
{
    if (!UnderSway())
        return false;
    m_parts->swayMover.moveBy(quint32(window->winId()), by, std::move(done));
    return true;
}
