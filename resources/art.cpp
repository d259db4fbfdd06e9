// SPDX-License-Identifier: MIT
// Access to the built-in pictures, loaded from the resources compiled into the program.
#include "art.h"

#include <QImageReader>
#include <QStringList>

namespace {

// Only the built-in decoder: guessing the format, even with the format named, loads every image
// plugin there is, to stay loaded for the whole run.
QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage picture(const char *name, qreal devicePixelRatio)
{
    const bool sharp = devicePixelRatio > 1.0;
    QImage image = readPng(QStringLiteral(":/%1%2.png").arg(QLatin1String(name), sharp ? QStringLiteral("@2x") : QString()));
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(sharp ? 2.0 : 1.0);
    return image;
}

} // namespace

const QStringList &BuiltInBackgroundNames()
{
    static const QStringList names = {QStringLiteral("Presk"),  QStringLiteral("Dorell"), QStringLiteral("Haskin"),
                                      QStringLiteral("Lumira"), QStringLiteral("Nestra"), QStringLiteral("Torvik"),
                                      QStringLiteral("Ulvo")};
    return names;
}

QImage BuiltInBackground(int index, qreal devicePixelRatio)
{
    if (index < 0 || index >= BuiltInBackgroundCount)
        return QImage();
    // Each picture's file is named after its list entry.
    return picture(BuiltInBackgroundNames().at(index).toLower().toLatin1().constData(), devicePixelRatio);
}

QImage PocketWatchPicture(qreal devicePixelRatio)
{
    return picture("pocketwatch", devicePixelRatio);
}

QIcon ApplicationIcon()
{
    // One icon for every window and the tray: each copy shares the decoded pictures. Every size
    // is held for the whole run and sent to the window manager for each window, so the large
    // pictures (128 and 256 pixels) are left to the desktop's icon theme.
    static const QIcon icon = IconFromPictures(QStringLiteral(":/tickora-%1.png"), {16, 22, 24, 32, 48, 64});
    return icon;
}

QIcon ButtonGlyph(const QString &name)
{
    return IconFromPictures(QStringLiteral(":/glyph-%1-%2.png").arg(name), {16, 32});
}

QIcon IconFromPictures(const QString &pathPattern, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(QPixmap::fromImage(readPng(pathPattern.arg(size))));
    return icon;
}
