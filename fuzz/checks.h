// The properties the fuzz targets check, shared with the test that replays their findings.
#pragma once

#include "bitmapfile.h"
#include "dop1.h"

#include <QBuffer>
#include <QRegularExpression>
#include <cstdlib>
#include <optional>

namespace fuzzcheck {

// An independent reading of the conversion rules, by pattern rather than by a hand-written scanner.
// \z, not $: a dollar would let a final line feed through, which the rules forbid.
inline std::optional<qint32> OracleTextToInt(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^ *([+-]?[0-9]+)\\z"));
    static const QRegularExpression hex(QStringLiteral("^ *(?:\\$|0x|0X|x|X)([0-9A-Fa-f]+)\\z"));
    QRegularExpressionMatch m = decimal.match(text);
    if (m.hasMatch()) {
        bool ok = false;
        const qlonglong v = m.captured(1).toLongLong(&ok);
        if (!ok || v < -2147483648LL || v > 2147483647LL)
            return std::nullopt;
        return qint32(v);
    }
    m = hex.match(text);
    if (m.hasMatch()) {
        QString digits = m.captured(1);
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.size() > 8)
            return std::nullopt;
        return qint32(digits.toUInt(nullptr, 16));
    }
    return std::nullopt;
}

inline void CheckConversion(const QByteArray &data)
{
    for (const QString &text : {QString::fromUtf8(data), QString::fromLatin1(data)}) {
        if (Dop1::TryTextToInt(text) != OracleTextToInt(text))
            std::abort();
        if (Dop1::IsInteger(text) != Dop1::TryTextToInt(text).has_value())
            std::abort();
        (void)Dop1::AtoL(text);
    }
}

inline void CheckBitmap(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = DecodeBitmap(&buffer);
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_RGB32 || image.width() <= 0 || image.height() <= 0)
        std::abort();
    // Touch the first and last pixel: a decoded picture must be fully there.
    (void)image.pixel(0, 0);
    (void)image.pixel(image.width() - 1, image.height() - 1);
}

} // namespace fuzzcheck
