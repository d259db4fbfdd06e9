// SPDX-License-Identifier: MIT
// The program's logging categories. By default only warnings are written (a setting that was not
// stored, a session bus that does not answer); the information lines on what the program goes on
// without are there when asked for with Qt's usual rules (QT_LOGGING_RULES="tickora.*=true").
#include "logcategories.h"

Q_LOGGING_CATEGORY(lcStart, "tickora.start", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "tickora.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "tickora.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSessionBus, "tickora.sessionbus", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAccessibility, "tickora.accessibility", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTray, "tickora.tray", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWorkspace, "tickora.workspace", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlace, "tickora.place", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPointer, "tickora.pointer", QtWarningMsg)
