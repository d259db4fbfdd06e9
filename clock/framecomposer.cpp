// Frame composition: white, background, four outline copies of the text, then the text.
#include "framecomposer.h"

#include <QFontMetrics>
#include <QPainter>

QColor ColorFromValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ValueFromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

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

void ComposeFrame(QImage &image, const FrameInput &in, TextLayoutCache *cache)
{
    TextLayoutCache oneOff;
    TextLayoutCache &text = cache ? *cache : oneOff;
    if (!text.valid || text.layout.text() != in.text || text.font != in.font) {
        text.layout.setText(in.text);
        text.layout.setTextFormat(Qt::PlainText);
        text.layout.setPerformanceHint(QStaticText::AggressiveCaching);
        text.layout.prepare(QTransform(), in.font);
        text.font = in.font;
        text.valid = true;
    }

    const QSize pixels = (QSizeF(in.size) * in.devicePixelRatio).toSize();
    if (image.size() != pixels || image.format() != QImage::Format_RGB32) {
        image = QImage(pixels, QImage::Format_RGB32);
        image.setDevicePixelRatio(in.devicePixelRatio);
    }
    image.fill(Qt::white);

    QPainter painter(&image);
    if (in.background && !in.background->isNull())
        painter.drawImage(QPoint(0, 0), *in.background);

    painter.setFont(in.font);
    // The position is the text's top-left corner, as a static text is placed.
    auto textAt = [&](int x, int y) { painter.drawStaticText(QPoint(x, y), text.layout); };
    if (in.border) {
        painter.setPen(ColorFromValue(in.borderColor));
        const QPoint p = in.position;
        textAt(p.x() - 1, p.y() - 1);
        textAt(p.x() + 1, p.y() + 1);
        textAt(p.x() - 1, p.y() + 1);
        textAt(p.x() + 1, p.y() - 1);
    }
    painter.setPen(ColorFromValue(in.textColor));
    textAt(in.position.x(), in.position.y());
}
