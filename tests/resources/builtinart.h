// SPDX-License-Identifier: MIT
// The built-in backgrounds read straight from the program's art files, for tests to compare with.
#pragma once

#include <QImage>
#include <QString>

// The picture in the file named after a list entry ("presk", "lumira"...), at one device pixel
// per pixel. The tests name the file themselves: the answer owes nothing to the code that
// chooses a picture for a list index.
inline QImage ArtFile(const QString &name)
{
    return QImage(QStringLiteral(":/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
}
