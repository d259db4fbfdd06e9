// SPDX-License-Identifier: MIT
// The program's logging categories: where it tells why it goes on without something.
#pragma once

#include <QLoggingCategory>

// What the program starts without: the message listener's port, its name on the session bus.
Q_DECLARE_LOGGING_CATEGORY(lcStart)
// Stored values it goes on without: a clock place that cannot be read.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
