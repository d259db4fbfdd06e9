// SPDX-License-Identifier: MIT
// Access to the built-in pictures.
#pragma once

#include <QIcon>
#include <QImage>
#include <QStringList>

#include <initializer_list>

// The background list: the seven built-in pictures by the names the list shows, then the entry
// for a picture file of the user's.
constexpr int BuiltInBackgroundCount = 7;
constexpr int PictureFileIndex = BuiltInBackgroundCount;
const QStringList &BuiltInBackgroundNames();

// Background 0 to 6 of the background list, 201 x 161 logical pixels. Above a device pixel
// ratio of 1 the picture drawn at twice the pixels is used, so it stays sharp.
QImage BuiltInBackground(int index, qreal devicePixelRatio = 1);
QImage PocketWatchPicture(qreal devicePixelRatio = 1);
QIcon ApplicationIcon();
// A button's glyph, "ok", "close" or "help", at the 16 and 32 pixels a 25-pixel button shows.
QIcon ButtonGlyph(const QString &name);

// An icon of the PNG pictures named by the pattern with %1 (the lowest placeholder left) set to
// each size, decoded by Qt's own decoder (QIcon::addFile would load every image plugin to guess
// the format).
QIcon IconFromPictures(const QString &pathPattern, std::initializer_list<int> sizes);
