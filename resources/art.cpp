// Access to the built-in pictures, loaded from the resources compiled into the program.
#include "art.h"

#include <QStringList>

QImage BuiltInBackground(int index)
{
    static const char *const names[] = {"presk", "dorell", "haskin", "lumira", "nestra", "torvik", "ulvo"};
    if (index < 0 || index >= 7)
        return QImage();
    return QImage(QStringLiteral(":/%1.png").arg(QLatin1String(names[index]))).convertToFormat(QImage::Format_RGB32);
}

QImage PocketWatchPicture()
{
    return QImage(QStringLiteral(":/pocketwatch.png"));
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/tickora-%1.png").arg(size), QSize(size, size));
    return icon;
}
