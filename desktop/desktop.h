// SPDX-License-Identifier: MIT
// The desktop's one door: what the program's windows ask of the desktop they run on, and what
// the desktop tells them.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QIcon;
class QMenu;
class QWidget;

// The windows ask it questions and hear its signals; whatever speaks to the window system, the
// session bus or a panel lies behind it. main() makes the real one (RunningDesktop) and hands it
// to the windows; the widget tests hand them a stand-in.
class Desktop : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Desktop() override;

    // The tray icon. Its picture and menu are given once, before the icon is first added; the
    // icon then follows whichever tray the session offers. Each call answers whether the icon
    // took it: a tip or a removal before the icon was added does not.
    virtual void prepareIcon(const QIcon &picture, QMenu *menu) = 0;
    virtual bool addIcon() = 0;
    virtual bool setIconTip(const QString &tip) = 0;
    virtual bool removeIcon() = 0;
    // Whether the icon is seen in a tray now: added, and taken by the tray the session offers. A
    // second start hears the same answer.
    virtual bool iconShown() const = 0;

    // Brings a shown window to the workspace the user is on, raised and active.
    virtual void bringHere(QWidget *window) = 0;
    // Keeps a window out of the taskbar and pager; called as it is shown, before it is mapped.
    virtual void keepOutOfTaskbar(QWidget *window) = 0;
    // The window manager draws no frame a window could know of (it draws its title bar itself):
    // a mapped window's place is settled without waiting for a frame.
    virtual bool framesNothing() const = 0;
    // Where the window manager ignores or undoes a mapped window's own move, asks it to move the
    // window by the distance and answers true at once; done hears later whether it moved. False
    // leaves the move to the window, and done is not called.
    virtual bool moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done) = 0;

signals:
    // The icon's double-click, or the plain click of a tray that has no double-click.
    void iconActivated();
    // The icon's menu is wanted: a right-click on it, or a tray about to draw the menu itself.
    void iconMenuRequested();
    // A second start, or a launcher, asks for the clock.
    void activationRequested();
};
