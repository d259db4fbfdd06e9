// SPDX-License-Identifier: MIT
// The program's logging categories: where it tells why it goes on without something.
#pragma once

#include <QLoggingCategory>

// What the program starts without: the message listener's port, its name on the session bus.
Q_DECLARE_LOGGING_CATEGORY(lcStart)
// Stored values it goes on without: a clock place that cannot be read.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
// Store writes that did not go through, and what interrupted writes left behind.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
// A session bus or tray watcher that does not answer in time, and a tray without a host.
Q_DECLARE_LOGGING_CATEGORY(lcSessionBus)
// Where screen readers reach the program, and buses for them that do not answer.
Q_DECLARE_LOGGING_CATEGORY(lcAccessibility)
// A host's request for the tray menu that cannot be followed.
Q_DECLARE_LOGGING_CATEGORY(lcTray)
// Window managers that name no current workspace.
Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)
// Where the clock window was put other than asked, and screens that changed under it.
Q_DECLARE_LOGGING_CATEGORY(lcPlace)
// Button events reported away from where the pointer last moved, and taken there.
Q_DECLARE_LOGGING_CATEGORY(lcPointer)
