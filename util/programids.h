// SPDX-License-Identifier: MIT
// The program's ids as the desktop and the system know them, from the build's one definition.
#pragma once

#include <QString>

// The desktop entry's id, which is also the program's name on the session bus.
inline const QString ApplicationId = QStringLiteral(TICKORA_APP_ID);
// The package's name, which the program's private folders carry too.
inline const QString PackageName = QStringLiteral(TICKORA_PACKAGE_NAME);
// The clock window's title, by which a second start finds the running copy's clock on the display.
inline const QString ClockWindowTitle = QStringLiteral("Varnholt Tickora 4 PRESK");
