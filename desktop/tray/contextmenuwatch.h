// SPDX-License-Identifier: MIT
// A tray host's request for the icon's menu at a point (StatusNotifierItem's ContextMenu).
#pragma once

#include <QObject>
#include <QPoint>

// Qt answers a host's ContextMenu with a bare "context" activation and drops the point the host
// gave: hosts that draw no menu themselves (swaybar among them) wait for the program to open it
// there. This watch reads such calls to this process's items as the bus carries them, on a
// connection of its own that only listens, and reports the point.
class ContextMenuWatch : public QObject
{
    Q_OBJECT
public:
    explicit ContextMenuWatch(QObject *parent = nullptr);

    // Starts listening on a thread of its own; it lasts for the rest of the run. Where the bus
    // allows no listening connection, or there is no bus, nothing is reported.
    void start();

    // For each call seen, on the main thread: destination is the name the host called.
    void received(const QString &destination, QPoint at);

signals:
    void requested(QPoint at);

private:
    bool m_started = false;
};
