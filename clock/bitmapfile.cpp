// SPDX-License-Identifier: MIT
// The picture file background, decoded as a Windows bitmap and cached until the file changes.
#include "bitmapfile.h"

#include "util/dop1.h"

#include <QFile>
#include <QImageReader>

#include <sys/stat.h>
#include <unistd.h>

QImage DecodeBitmap(QIODevice *device, QSize keep)
{
    QImageReader reader(device, "bmp");
    reader.setDecideFormatFromContent(false);
    // Only the built-in decoder: guessing would load every image plugin there is, for good.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // The decoder reads the whole picture; what cannot be drawn is let go of at once.
    if (keep.isValid() && (image.width() > keep.width() || image.height() > keep.height()))
        image = image.copy(QRect(QPoint(0, 0), image.size().boundedTo(keep)));
    return image.convertToFormat(QImage::Format_RGB32);
}

BitmapFileCache::Stamp BitmapFileCache::stampOf(const struct stat &st)
{
    return {st.st_size, qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

void BitmapFileCache::clear()
{
    m_path.clear();
    m_drawable = QSize();
    m_stamp = Stamp();
    m_image = QImage();
}

const QImage &BitmapFileCache::load(const QString &path, QSize drawable)
{
    // Twenty times a second: a plain stat, which never blocks, decides whether to read at all.
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    const Stamp seen = ::stat(name.constData(), &st) == 0 ? stampOf(st) : Stamp();
    if (path == m_path && drawable == m_drawable && seen == m_stamp)
        return m_image;
    m_path = path;
    m_drawable = drawable;
    m_stamp = seen;
    m_image = QImage();
    // One open that cannot block, and what it opened is read on that descriptor.
    const int fd = Dop1::OpenRegularFile(path, st);
    if (fd < 0)
        return m_image;
    m_stamp = stampOf(st);
    QFile file;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        m_image = DecodeBitmap(&file, drawable);
    ::close(fd);
    return m_image;
}
