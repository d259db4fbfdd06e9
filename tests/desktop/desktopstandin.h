// SPDX-License-Identifier: MIT
// A stand-in for the desktop's door: a desktop with nothing to ask (the offscreen platform's), which
// keeps what the windows asked of it and says what a test wants it to say.
#pragma once

#include "desktop/desktop.h"

#include <QIcon>
#include <QMenu>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class DesktopStandIn : public Desktop
{
public:
    // The icon's messages answer as the real icon's do: one add, then tips and a removal.
    void prepareIcon(const QIcon &givenPicture, QMenu *givenMenu) override
    {
        picture = givenPicture;
        menu = givenMenu;
    }
    bool addIcon() override
    {
        if (!menu || added)
            return false;
        added = true;
        ++adds;
        return true;
    }
    bool setIconTip(const QString &text) override
    {
        if (!added)
            return false;
        tip = text;
        return true;
    }
    bool removeIcon() override
    {
        if (!added)
            return false;
        added = false;
        ++removals;
        return true;
    }
    bool iconShown() const override { return added && trayTakesIcon; }

    void bringHere(QWidget *window) override { broughtHere << window; }
    void keepOutOfTaskbar(QWidget *window) override { keptOutOfTaskbar << window; }
    bool framesNothing() const override { return frameless; }
    bool moveMappedBy(QWidget *window, QPoint by, std::function<void(bool moved)> done) override
    {
        Q_UNUSED(window);
        if (!movesMappedWindows)
            return false;
        movedBy << by;
        answer = std::move(done);
        return true;
    }

    // What a test has the desktop say.
    bool trayTakesIcon = true;
    bool frameless = false;
    // Whether it moves mapped windows itself, as sway's socket does; answer then tells the window.
    bool movesMappedWindows = false;

    // What it was asked.
    QIcon picture;
    QPointer<QMenu> menu;
    bool added = false;
    int adds = 0;
    int removals = 0;
    QString tip;
    QList<QPointer<QWidget>> broughtHere;
    QList<QWidget *> keptOutOfTaskbar;
    QList<QPoint> movedBy;
    std::function<void(bool moved)> answer;
};
