// The picture file background: decoded only when the file on disk has changed.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class BitmapFileCache
{
public:
    // The picture at path, re-read when its size or times change; an image that is not a
    // readable Windows bitmap gives a null image, drawn like a missing file.
    const QImage &load(const QString &path);

private:
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    QDateTime m_changed;
    QImage m_image;
};
