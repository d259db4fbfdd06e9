// SPDX-License-Identifier: MIT
// The design face of the windows, mapped once to an installed face of near metrics.
#include "designfont.h"

QFont DesignFont(int pixelSize, bool bold)
{
    static const bool mapped = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(mapped);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
