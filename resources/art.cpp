// Access to the built-in pictures, loaded from the resources compiled into the program.
#include "art.h"

#include <QStringList>

namespace {

QImage picture(const char *name, qreal devicePixelRatio)
{
    const bool sharp = devicePixelRatio > 1.0;
    QImage image(QStringLiteral(":/%1%2.png").arg(QLatin1String(name), sharp ? QStringLiteral("@2x") : QString()));
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(sharp ? 2.0 : 1.0);
    return image;
}

} // namespace

QImage BuiltInBackground(int index, qreal devicePixelRatio)
{
    static const char *const names[] = {"presk", "dorell", "haskin", "lumira", "nestra", "torvik", "ulvo"};
    if (index < 0 || index >= 7)
        return QImage();
    return picture(names[index], devicePixelRatio);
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
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 22, 24, 32, 48, 64})
            i.addFile(QStringLiteral(":/tickora-%1.png").arg(size), QSize(size, size));
        return i;
    }();
    return icon;
}
