// SPDX-License-Identifier: MIT
// Integer conversion, time texts and the file check of the utility unit.
#include "dop1.h"
#include "tickoraerror.h"

#include <QFile>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dop1 {

// Turns setting texts into 32-bit integers, converts between clock texts and seconds, and opens a
// path only if it leads to a regular file. TryTextToInt holds the strict parsing rules; TextToInt
// turns its empty result into a ConvertError, which TimeToSeconds lets through to its caller. AtoL
// parses on its own and stops quietly where the strict path refuses. FileReadable relies on
// OpenRegularFile, and no call leaves state behind for the next.
const QString ProgramKey = QStringLiteral("VarnholtTickora 1.0");
const QString ProgramShortName = QStringLiteral("VarnholtTickora");

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isDecimalDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

std::optional<qint32> TryTextToInt(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i == n)
        return std::nullopt;

    // Signs are read only on the decimal path, so "-$10" is refused, and a 0 without an x stays
    // decimal: "012" is 12.
    int prefix = 0;
    if (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))
        prefix = 1;
    else if (text.at(i) == QLatin1Char('0') && i + 1 < n
             && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')))
        prefix = 2;

    if (prefix > 0) {
        i += prefix;
        if (i == n)
            return std::nullopt;
        quint32 value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = hexValue(text.at(i));
            if (digit < 0)
                return std::nullopt;
            // Leading zeros do not count, so "$0000000001" is 1; a ninth significant digit would
            // shift bits out of the 32-bit value.
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            value = (value << 4) | quint32(digit);
        }
        // The bit pattern is taken as signed: "$FFFFFFFF" becomes -1.
        return qint32(value);
    }

    bool negative = false;
    if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return std::nullopt;
    // Accumulate as a magnitude so that -2147483648 converts while 2147483648 does not.
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        if (!isDecimalDigit(text.at(i)))
            return std::nullopt;
        magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
        // Checking after each digit keeps the next multiplication well inside 64 bits, however
        // long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    return qint32(negative ? -magnitude : magnitude);
}

QString NotAnIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

qint32 TextToInt(const QString &text)
{
    const std::optional<qint32> value = TryTextToInt(text);
    if (!value)
        throw ConvertError(NotAnIntegerMessage(text));
    return *value;
}

qint32 AtoL(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || (text.at(i).unicode() >= '\t' && text.at(i).unicode() <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // A 32-bit long saturates on overflow, as the C library's conversion does.
    qint64 magnitude = 0;
    for (; i < n && isDecimalDigit(text.at(i)); ++i) {
        magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
        // The cap keeps a long run of digits from overflowing 64 bits; the final bound then gives
        // -2147483648 or 2147483647.
        if (magnitude > (qint64(1) << 31))
            magnitude = qint64(1) << 31;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), value, qint64(std::numeric_limits<qint32>::max())));
}

int Modulo(int a, int b)
{
    // -1 is special only because INT_MIN / -1 overflows; every remainder by ±1 is 0.
    if (b == 0 || b == -1)
        return 0;
    // Division truncates toward zero, so the result takes the sign of a: Modulo(-7, 3) is -7 - 3 *
    // -2 = -1.
    return a - b * (a / b);
}

bool IsInteger(const QString &text)
{
    return TryTextToInt(text).has_value();
}

// The fields are cut at fixed positions 0, 3 and 6, so "01:02:03" gives 3723. In "1:02:03" the
// first piece is "1:", which raises ConvertError.
int TimeToSeconds(const QString &text)
{
    const int h = TextToInt(text.mid(0, 2));
    const int m = TextToInt(text.mid(3, 2));
    const int s = TextToInt(text.mid(6, 2));
    return h * 3600 + m * 60 + s;
}

QString SecondsToTime(int seconds)
{
    int s = Modulo(seconds, 86400);
    // A negative remainder wraps into the day before: -1 becomes 86399, shown as 23:59:59.
    if (s < 0)
        s += 86400;
    const int hours = s / 3600;
    const int minutes = Modulo(s, 3600) / 60;
    const int secs = Modulo(Modulo(s, 3600), 60);
    auto field = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return field(hours) + QLatin1Char(':') + field(minutes) + QLatin1Char(':') + field(secs);
}

bool FileReadable(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Only regular files: a directory is no picture.
    struct stat st;
    const int fd = OpenRegularFile(path, st);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The caller owns the returned descriptor and must close it; on -1 none is left open and st is not
// to be relied on.
int OpenRegularFile(const QString &path, struct stat &st)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace Dop1
