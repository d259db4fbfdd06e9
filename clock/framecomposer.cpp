// SPDX-License-Identifier: MIT
// Frame composition: white, background, four outline copies of the text, then the text.
#include "framecomposer.h"

#include "util/colorvalue.h"

#include <QFontMetrics>
#include <QPainter>

QFont ClockFont(int points)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    const int clamped = qBound(1, points, MaxClockPoints);
    font.setPixelSize((clamped * 96 + 36) / 72);
    // Crisp glyphs: the one-pixel outline only reads as an outline without smoothing.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

namespace {

// The four outline copies, then the text, with the text's top-left corner at origin.
void drawText(QPainter &painter, const FrameInput &in, const QStaticText &layout, QPoint origin)
{
    painter.setFont(in.font);
    auto textAt = [&](int x, int y) { painter.drawStaticText(QPoint(x, y), layout); };
    if (in.border) {
        painter.setPen(ColorFromValue(in.borderColor));
        textAt(origin.x() - 1, origin.y() - 1);
        textAt(origin.x() + 1, origin.y() + 1);
        textAt(origin.x() - 1, origin.y() + 1);
        textAt(origin.x() + 1, origin.y() - 1);
    }
    painter.setPen(ColorFromValue(in.textColor));
    textAt(origin.x(), origin.y());
}

// Laying the drawn text over gives the same pixels as drawing it only when no pixel is partly
// covered (unsmoothed glyphs) and the picture's corner falls on a whole device pixel.
bool canLayOver(const FrameInput &in)
{
    return (in.font.styleStrategy() & QFont::NoAntialias) && in.devicePixelRatio == qRound(in.devicePixelRatio);
}

void drawTextOnce(FrameCache &cache, const FrameInput &in)
{
    // A new text or font lays the text out anew and drops what was drawn (ComposeFrame).
    if (!cache.drawn.isNull() && cache.drawnTextColor == in.textColor && cache.drawnBorder == in.border
        && (!in.border || cache.drawnBorderColor == in.borderColor) && cache.drawnRatio == in.devicePixelRatio)
        return;
    // Room for glyphs that reach past the laid-out box, and for the outline.
    const QFontInfo info(in.font);
    cache.margin = qMax(4, info.pixelSize() / 2 + 2);
    const QSizeF box = cache.layout.size() + QSizeF(2 * cache.margin, 2 * cache.margin);
    cache.drawn = QImage((box * in.devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    cache.drawn.setDevicePixelRatio(in.devicePixelRatio);
    cache.drawn.fill(Qt::transparent);
    QPainter painter(&cache.drawn);
    drawText(painter, in, cache.layout, QPoint(cache.margin, cache.margin));
    cache.drawnTextColor = in.textColor;
    cache.drawnBorderColor = in.borderColor;
    cache.drawnBorder = in.border;
    cache.drawnRatio = in.devicePixelRatio;
}

} // namespace

void ComposeFrame(QImage &image, const FrameInput &in, FrameCache *cache)
{
    const QSize pixels = (QSizeF(in.size) * in.devicePixelRatio).toSize();
    if (image.size() != pixels || image.format() != QImage::Format_RGB32) {
        image = QImage(pixels, QImage::Format_RGB32);
        image.setDevicePixelRatio(in.devicePixelRatio);
    }
    QPainter painter(&image);
    ComposeFrame(painter, in, cache);
}

void ComposeFrame(QPainter &painter, const FrameInput &in, FrameCache *cache)
{
    FrameCache oneOff;
    FrameCache &text = cache ? *cache : oneOff;
    if (!text.valid || text.layout.text() != in.text || text.font != in.font) {
        text.layout.setText(in.text);
        text.layout.setTextFormat(Qt::PlainText);
        text.layout.setPerformanceHint(QStaticText::AggressiveCaching);
        text.layout.prepare(QTransform(), in.font);
        text.font = in.font;
        text.valid = true;
        text.drawn = QImage();
    }
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), in.size), Qt::IntersectClip);
    painter.fillRect(QRect(QPoint(0, 0), in.size), Qt::white);
    if (in.background && !in.background->isNull())
        painter.drawImage(QPoint(0, 0), *in.background);
    if (cache && canLayOver(in)) {
        drawTextOnce(text, in);
        painter.drawImage(in.position - QPoint(text.margin, text.margin), text.drawn);
    } else {
        drawText(painter, in, text.layout, in.position);
    }
    painter.restore();
}
