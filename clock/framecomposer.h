// SPDX-License-Identifier: MIT
// Frame composition: background and outlined clock text drawn into one image.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStaticText>
#include <QString>

class QPainter;

// The clock face: Arial, bold, the size in points at 96 dots per inch, whatever the screen,
// so the text keeps its size relative to the 200 x 160 window. Sizes are clamped to 1..MaxClockPoints.
constexpr int MaxClockPoints = 144;
QFont ClockFont(int points);

struct FrameInput
{
    QSize size;                      // drawn over from the top-left corner
    const QImage *background = nullptr; // drawn unscaled at (0, 0); null or empty draws nothing
    QString text;
    QFont font;
    quint32 textColor = 0;
    quint32 borderColor = 0xFFFFFF;
    bool border = false;
    QPoint position;                 // top-left corner of the text
    qreal devicePixelRatio = 1;      // the frame has this many pixels per logical pixel
};

// What is kept from frame to frame: the text changes a little more often than once a second,
// the frames twenty times. The clock text with its outline is drawn once into a picture of its
// own and laid over each frame; the glyphs are not smoothed, so each of its pixels is either
// text or outline or untouched, and laying it over gives the very pixels drawing each copy would.
struct FrameCache
{
    QStaticText layout;
    QFont font;
    bool valid = false;

    QImage drawn;      // the laid-out text and its outline on transparent ground
    int margin = 0;    // drawn's top-left lies this far above and left of the text's corner
    quint32 drawnTextColor = 0;
    quint32 drawnBorderColor = 0;
    bool drawnBorder = false;
    qreal drawnRatio = 0;

    // Lets go of everything kept; the next frame makes it again.
    void clear() { *this = FrameCache(); }
};

// Draws the frame into image, which is reused from tick to tick and reallocated only when the
// size changes. Coordinates are logical pixels whatever the device pixel ratio. With a cache
// the text is laid out and drawn only when it, its font or its colours change.
void ComposeFrame(QImage &image, const FrameInput &input, FrameCache *cache = nullptr);
// The same frame drawn straight onto a painter's device, over input.size from its origin: a
// window that draws it as it is painted needs no picture of the whole frame beside its own.
void ComposeFrame(QPainter &painter, const FrameInput &input, FrameCache *cache = nullptr);
