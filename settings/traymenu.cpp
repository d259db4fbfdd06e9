// SPDX-License-Identifier: MIT
// The tray icon's side of the settings window, all of it: the icon and its messages, its switch,
// its mouse actions, and its menu's entries, which the clock window's own menu shares. Its ways to
// the clock and out of the program are the window's one way each (clockshow.cpp, programend.cpp).
#include "unit1.h"

#include "resources/art.h"
#include "clock/clocktick.h"
#include "clock/unit3.h"
#include "desktop/desktop.h"

#include <QAction>
#include <QMenu>

void TForm1::createMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Uhrzeitanzeigen1 = PopupMenu1->addAction(QStringLiteral("Uhrzeit an&zeigen"));
    Uhrzeitanzeigen1->setObjectName(QStringLiteral("Uhrzeitanzeigen1"));
    Einstellungen1 = PopupMenu1->addAction(QStringLiteral("Ein&stellungen"));
    Einstellungen1->setObjectName(QStringLiteral("Einstellungen1"));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Beenden1 = PopupMenu1->addAction(QStringLiteral("B&eenden"));
    Beenden1->setObjectName(QStringLiteral("Beenden1"));

    // Where no tray shows an icon (stock GNOME, a bare window manager), the clock window is the
    // program's only way to its settings and its end: it carries the same menu.
    m_clockMenu = new QMenu(this);
    m_clockMenu->setObjectName(QStringLiteral("ClockMenu"));
    m_clockMenu->addActions(PopupMenu1->actions());
}

// The icon itself is added by the start-up load; its picture is the one the hidden Image1 holds.
void TForm1::createTrayIcon()
{
    m_desktop.prepareIcon(ApplicationIcon(), PopupMenu1);
    connectHandler(&m_desktop, &Desktop::iconActivated, &TForm1::WMTrayNotifyDoubleClick);
    connectHandler(&m_desktop, &Desktop::iconMenuRequested, &TForm1::WMTrayNotifyContext);
    // A second start, or a launcher, asks for the clock as the menu's first entry shows it.
    connectHandler(&m_desktop, &Desktop::activationRequested, &TForm1::Uhrzeitanzeigen1Click);
    // Most trays draw the exported menu themselves and never report a right-click: the menu
    // about to show is the one moment every kind of tray has in common.
    connectHandler(PopupMenu1, &QMenu::aboutToShow, &TForm1::WMTrayNotifyContext);
}

bool TForm1::TrayMessage(TrayIconMessage message)
{
    switch (message) {
    case NIM_ADD:
        return m_desktop.addIcon();
    case NIM_MODIFY:
        return m_desktop.setIconTip(TrayTip);
    case NIM_DELETE:
        return m_desktop.removeIcon();
    }
    return false;
}

// The tick's newest clock text is the icon's tip.
void TForm1::refreshTray()
{
    TrayMessage(NIM_MODIFY);
}

// The tray icon's switch, hidden and always on: the start-up load runs it to add the icon.
void TForm1::CheckBox2Click()
{
    TrayMessage(m_settings.trayIconWanted() ? NIM_ADD : NIM_DELETE);
    TrayMessage(NIM_MODIFY);
}

void TForm1::addTrayIcon()
{
    CheckBox2Click();
}

void TForm1::WMTrayNotifyDoubleClick()
{
    showClockInstead();
}

void TForm1::WMTrayNotifyContext()
{
    // Runs for the right-click and again as the menu shows; the clock is closed once.
    if (m_clockWindow.isVisible())
        m_clockWindow.close();
}

void TForm1::clockMenuRequested(QPoint globalPos)
{
    // Not exec(): a menu opened in the middle of a tick would hold the clock still.
    m_clockMenu->popup(globalPos);
}

void TForm1::Uhrzeitanzeigen1Click()
{
    showClockInstead();
}

void TForm1::Einstellungen1Click()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    m_desktop.bringHere(this);
}

void TForm1::Beenden1Click()
{
    m_clockWindow.close();
    close();
    BitBtn3Click();
}
