// SPDX-License-Identifier: MIT
// Colours as the store keeps them: 0x00BBGGRR, red in the low byte.
#include "colorvalue.h"

QColor ColorFromValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ValueFromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
