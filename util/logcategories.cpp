// SPDX-License-Identifier: MIT
// The program's logging categories. Their lines are information, off unless asked for with Qt's
// usual rules (QT_LOGGING_RULES="tickora.*=true"): by default the program writes nothing.
#include "logcategories.h"

Q_LOGGING_CATEGORY(lcStart, "tickora.start", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "tickora.settings", QtWarningMsg)
