// SPDX-License-Identifier: MIT
// The clock's background pictures: the built-in one the list names, or the picture file.
#pragma once

#include "bitmapfile.h"

#include <QImage>
#include <QSize>
#include <QString>

// The one holder of the pictures the frames are drawn on. One background is held at a time: it
// changes only when the user picks another.
class Backgrounds
{
public:
    // The background of a list index: a built-in picture at the ratio, the picture file's
    // top-left part of at most drawable's size for the file entry, the first built-in picture
    // for anything else. shownFirst is the first picture where something else already holds it
    // at that ratio: it is shared rather than made again. Valid until the next call or clear().
    const QImage &picture(int index, const QString &picturePath, QSize drawable, qreal ratio,
                          const QImage &shownFirst = QImage());
    // Lets go of every picture; the next call makes or reads its picture afresh.
    void clear();

private:
    QImage m_builtIn;
    int m_builtInIndex = -1;
    qreal m_builtInRatio = 0;
    BitmapFileCache m_file;
};
