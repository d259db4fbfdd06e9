// The picture file background, decoded as a Windows bitmap and cached until the file changes.
#include "bitmapfile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QImage DecodeBitmap(QIODevice *device)
{
    QImageReader reader(device, "bmp");
    reader.setDecideFormatFromContent(false);
    // Only the built-in decoder: guessing would load every image plugin there is, for good.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// Twenty times a second: a plain stat, no date objects.
BitmapFileCache::Stamp BitmapFileCache::stampOf(const QString &path)
{
    Stamp stamp;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.size = st.st_size;
        stamp.inode = qint64(st.st_ino);
        stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
#else
    const QFileInfo info(path);
    if (info.exists()) {
        stamp.size = info.size();
        stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
        stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    }
#endif
    return stamp;
}

void BitmapFileCache::clear()
{
    m_path.clear();
    m_stamp = Stamp();
    m_image = QImage();
}

const QImage &BitmapFileCache::load(const QString &path)
{
    const Stamp stamp = stampOf(path);
    if (path == m_path && stamp == m_stamp)
        return m_image;
    m_path = path;
    m_stamp = stamp;
    QFile file(path);
    m_image = file.open(QIODevice::ReadOnly) ? DecodeBitmap(&file) : QImage();
    return m_image;
}
