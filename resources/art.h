// Access to the built-in pictures.
#pragma once

#include <QIcon>
#include <QImage>

// Background 0 to 6 of the background list.
QImage BuiltInBackground(int index);
QImage PocketWatchPicture();
QIcon ApplicationIcon();
