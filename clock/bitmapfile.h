// The picture file background: decoded only when the file on disk has changed.
#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// A Windows bitmap from the device, or a null image when it is none (or one too large to hold).
QImage DecodeBitmap(QIODevice *device);

class BitmapFileCache
{
public:
    // The picture at path, re-read when the file's identity, size or times change; an image
    // that is not a readable Windows bitmap gives a null image, drawn like a missing file.
    const QImage &load(const QString &path);
    // Lets go of the picture; the next load reads the file again.
    void clear();

private:
    struct Stamp
    {
        qint64 size = -1;
        qint64 inode = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp &o) const
        {
            return size == o.size && inode == o.inode && modifiedNs == o.modifiedNs && changedNs == o.changedNs;
        }
    };
    static Stamp stampOf(const QString &path);

    QString m_path;
    Stamp m_stamp;
    QImage m_image;
};
