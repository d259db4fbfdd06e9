// SPDX-License-Identifier: MIT
// The picture file background: decoded only when the file on disk has changed.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;
struct stat;

// A Windows bitmap from the device, or a null image when it is none (or one too large to hold).
// With a valid keep, only its top-left part of at most that size is returned.
QImage DecodeBitmap(QIODevice *device, QSize keep = QSize());

class BitmapFileCache
{
public:
    // The picture at path, re-read when the file's identity, size or times change, or when
    // drawable does; only its top-left part of at most drawable's size is held. Anything that
    // is not a regular file holding a Windows bitmap gives a null image, drawn like a missing
    // file. Never blocks, whatever the path names.
    const QImage &load(const QString &path, QSize drawable);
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
    static Stamp stampOf(const struct stat &st);

    QString m_path;
    QSize m_drawable;
    Stamp m_stamp;
    QImage m_image;
};
