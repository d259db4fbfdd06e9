// SPDX-License-Identifier: MIT
// The clock's background pictures, made or read only when what they come from changes.
#include "backgrounds.h"

#include "resources/art.h"

const QImage &Backgrounds::picture(int index, const QString &picturePath, QSize drawable, qreal ratio,
                                   const QImage &shownFirst)
{
    if (index == PictureFileIndex)
        return m_file.load(picturePath, drawable);
    if (index < 0 || index >= BuiltInBackgroundCount)
        index = 0;
    if (index != m_builtInIndex || ratio != m_builtInRatio) {
        m_builtInIndex = index;
        m_builtInRatio = ratio;
        m_builtIn = index == 0 && !shownFirst.isNull() ? shownFirst : BuiltInBackground(index, ratio);
    }
    return m_builtIn;
}

void Backgrounds::clear()
{
    m_builtIn = QImage();
    m_builtInIndex = -1;
    m_builtInRatio = 0;
    m_file.clear();
}
