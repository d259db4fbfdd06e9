// SPDX-License-Identifier: MIT
// The face the windows were laid out in, standing in for it an installed face of the same widths.
#pragma once

#include <QFont>

// "MS Sans Serif" at the given pixel size. Linux desktops do not have it, and fontconfig's own
// fallback is much wider; it is mapped to Liberation Sans, which keeps its widths.
QFont DesignFont(int pixelSize, bool bold = false);
