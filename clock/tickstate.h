// SPDX-License-Identifier: MIT
// The tick's process-wide state: the bounce of the clock text and the latest clock text.
#pragma once

#include <QString>

extern int TextX;
extern int TextY;
extern bool MoveLeft;
extern bool MoveUp;
extern QString TrayTip;
