// SPDX-License-Identifier: MIT
// The properties the fuzz targets check, shared with the test that replays their findings.
#pragma once

#include "clock/bitmapfile.h"
#include "util/dop1.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QString>
#include <cstdlib>
#include <limits>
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

// The C library's reading of a 32-bit long, by pattern: white space, a sign, the leading
// digits, saturated at the limits however many digits follow.
inline qint32 OracleAtoL(const QString &text)
{
    static const QRegularExpression lead(QStringLiteral("^[ \\t\\n\\x0B\\f\\r]*([+-]?)0*([0-9]*)"));
    const QRegularExpressionMatch m = lead.match(text);
    const bool negative = m.captured(1) == QLatin1String("-");
    const QString digits = m.captured(2);
    if (digits.size() > 10)
        return negative ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    const qint64 magnitude = digits.isEmpty() ? 0 : digits.toLongLong();
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), negative ? -magnitude : magnitude,
                         qint64(std::numeric_limits<qint32>::max())));
}

// Each check answers with the broken property, or with nothing when all hold: the fuzz targets
// abort on an answer, the replay test fails the one input and goes on with the others.
inline QString ConversionProblem(const QByteArray &data)
{
    for (const QString &text : {QString::fromUtf8(data), QString::fromLatin1(data)}) {
        const std::optional<qint32> expected = OracleTextToInt(text);
        if (Dop1::TryTextToInt(text) != expected)
            return QStringLiteral("TryTextToInt disagrees on \"%1\"").arg(text);
        if (Dop1::IsInteger(text) != expected.has_value())
            return QStringLiteral("IsInteger disagrees on \"%1\"").arg(text);
        if (Dop1::AtoL(text) != OracleAtoL(text))
            return QStringLiteral("AtoL gives %1, not %2, for \"%3\"").arg(Dop1::AtoL(text)).arg(OracleAtoL(text)).arg(text);
    }
    return QString();
}

inline QString BitmapProblem(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = DecodeBitmap(&buffer);
    if (image.isNull())
        return QString();
    if (image.format() != QImage::Format_RGB32 || image.width() <= 0 || image.height() <= 0)
        return QStringLiteral("decoded as format %1, %2 x %3").arg(image.format()).arg(image.width()).arg(image.height());
    // Touch the first and last pixel: a decoded picture must be fully there.
    (void)image.pixel(0, 0);
    (void)image.pixel(image.width() - 1, image.height() - 1);
    return QString();
}

// For the fuzz targets: a broken property is a finding.
inline void AbortOn(const QString &problem)
{
    if (!problem.isEmpty())
        std::abort();
}

} // namespace fuzzcheck
