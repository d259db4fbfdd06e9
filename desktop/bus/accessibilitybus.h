// SPDX-License-Identifier: MIT
// The bus screen readers listen on, found for Qt's bridge to it, which seeks it where Qt can't see.
#pragma once

#include "sessionbus.h"

#include <QByteArray>
#include <QString>

namespace AccessibilityBus {

// How long finding the bus may take in all, a bus that never answers included.
constexpr int FindLimitMs = SessionBus::AnswerLimitMs;

// Where a bus may be named, asked in this order.
struct Sources
{
    // The login's own word (AT_SPI_BUS_ADDRESS).
    QString login;
    // The X root window's AT_SPI_BUS, which the bus's launcher sets on X11.
    QByteArray xRoot;
    // The session bus's real address: its launcher service is asked only where neither of the
    // others names a bus that answers.
    QString session;
};

// The first named bus that answers together with its registry, where screen readers look for
// programs; empty without one. Blocks the calling thread for at most limitMs.
QString find(const Sources &sources, int limitMs = FindLimitMs);

// Finds the bus and hands it to Qt, whose bridge reads it on its first use: call before the
// application object. Whether a bus was handed.
bool handToQt(const Sources &sources);

// Qt's bridge takes a bus handed to it but does not switch itself on for it: once the
// application object exists, the program does. Whether the bridge is on.
bool switchQtBridgeOn();

} // namespace AccessibilityBus
