// SPDX-License-Identifier: MIT
// The XEmbed notification area of the display's screen: whether a tray owns its selection now.
#pragma once

#include <QObject>

// Watches the owner of _NET_SYSTEM_TRAY_S<screen> through XFixes' selection events, on a
// connection and a thread of its own, so the GUI thread neither waits for nor polls the display.
class XEmbedTrayWatch : public QObject
{
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject *parent = nullptr);

    // Starts watching the display named by $DISPLAY; without one, or without XFixes, nothing is
    // reported and no XEmbed tray is taken to be there.
    void start();

signals:
    // On the main thread: first the owner found at the start, then every change.
    void present(bool owned);
};
