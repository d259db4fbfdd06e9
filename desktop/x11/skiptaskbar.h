// SPDX-License-Identifier: MIT
// Keeps a window out of the taskbar and pager, where the platform has no flag for it.
#pragma once

class QWidget;

// Call from showEvent, while the native window is not yet mapped.
void KeepOutOfTaskbar(QWidget *window);
