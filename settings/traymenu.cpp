// SPDX-License-Identifier: MIT
// The tray icon's side of the settings window: its menu, the icon messages and the mouse actions.
#include "unit1.h"

#include "tickstate.h"
#include "unit3.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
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


bool TForm1::TrayMessage(NotifyIcon::Message message)
{
    return m_tray->send(message, message == NotifyIcon::Modify ? TrayTip : QString());
}

void TForm1::CheckBox2Click()
{
    TrayMessage(CheckBox2->isChecked() ? NotifyIcon::Add : NotifyIcon::Delete);
    TrayMessage(NotifyIcon::Modify);
}

void TForm1::WMTrayNotifyDoubleClick()
{
    hide();
    if (m_clockWindow)
        m_clockWindow->show();
    Workspace::bringHere(m_clockWindow ? m_clockWindow->windowHandle() : nullptr);
}

void TForm1::WMTrayNotifyContext()
{
    // Runs for the right-click and again as the menu shows; the clock is closed once.
    if (m_clockWindow && m_clockWindow->isVisible())
        m_clockWindow->close();
}

void TForm1::clockMenuRequested(QPoint globalPos)
{
    // Not exec(): a menu opened in the middle of a tick would hold the clock still.
    m_clockMenu->popup(globalPos);
}

void TForm1::Uhrzeitanzeigen1Click()
{
    setVisible(false);
    if (!m_clockWindow)
        return;
    m_clockWindow->show();
    m_clockWindow->activateWindow();
    m_clockWindow->raise();
    Workspace::bringHere(m_clockWindow->windowHandle());
}

void TForm1::Einstellungen1Click()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    Workspace::bringHere(windowHandle());
}

void TForm1::Beenden1Click()
{
    if (m_clockWindow)
        m_clockWindow->close();
    close();
    BitBtn3Click();
}
