// SPDX-License-Identifier: MIT
// Colours as the store keeps them: 0x00BBGGRR, red in the low byte.
#pragma once

#include <QColor>

QColor ColorFromValue(quint32 value);
quint32 ValueFromColor(const QColor &color);
