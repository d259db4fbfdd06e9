// The picture file background, decoded as a Windows bitmap and cached until the file changes.
#include "bitmapfile.h"

#include <QFileInfo>
#include <QImageReader>

const QImage &BitmapFileCache::load(const QString &path)
{
    const QFileInfo info(path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    if (path == m_path && size == m_size && modified == m_modified && changed == m_changed)
        return m_image;
    m_path = path;
    m_size = size;
    m_modified = modified;
    m_changed = changed;
    QImageReader reader(path, "bmp");
    reader.setDecideFormatFromContent(false);
    m_image = reader.read();
    if (!m_image.isNull())
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
    return m_image;
}
