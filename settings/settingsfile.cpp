// SPDX-License-Identifier: MIT
// The settings store's file: an INI file of the program's values, read line by line afresh for
// every call; what it held besides them is none of the program's.
#include "settingsfile.h"

#include "storedsettings.h"
#include "util/dop1.h"
#include "util/tickoraerror.h"

#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {

namespace {

// The store holds the program's values and nothing else, so that a start and a change cost the
// same whatever else the file has come to hold. Its longest line is a picture's path: at most
// 4 KiB, and four times that where every byte is written as an escape. A longer line is none of
// the program's and is passed over unread: a read holds one line at a time, whatever the file.
constexpr qsizetype LineLimit = 64 * 1024;
constexpr qsizetype ReadChunk = 64 * 1024;

bool isHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The number of arguments of a value of the form "@Rect(1 2 3 4)", counted as QSettings counts them.
int argumentCount(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    int count = 0;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char(')'))
            ++count;
    }
    return count;
}

// The text a value stands for, in the quotes and escapes of the INI files QSettings writes and
// reads (the store has always been one): none for a list (a comma outside quotes) or a value
// of another type, such as "@Variant(...)".
std::optional<QString> textOf(QByteArrayView raw)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'}, {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool list = false;
    bool inQuotes = false;
    bool quoted = false;
    // Blanks at the end of an unquoted item are not its own, but for those an escape or a
    // quote put there.
    qsizetype keep = 0;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
        keep = text.size();
    };
    const auto trimItem = [&] {
        while (!quoted && text.size() > keep && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
            text.chop(1);
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i == raw.size())
                break;
            const char e = raw[i++];
            const auto simple = std::find_if(std::begin(escapes), std::end(escapes), [e](const char *pair) { return pair[0] == e; });
            if (simple != std::end(escapes)) {
                text += QLatin1Char((*simple)[1]);
            } else if (e == 'x' && i < raw.size() && isHexDigit(uchar(raw[i]))) {
                char16_t code = 0;
                while (i < raw.size() && isHexDigit(uchar(raw[i])))
                    code = char16_t(code * 16 + hexValue(raw[i++]));
                text += QChar(code);
            } else if (e >= '0' && e <= '7') {
                char16_t code = char16_t(e - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                    code = char16_t(code * 8 + (raw[i++] - '0'));
                text += QChar(code);
            }
            // Any other escaped character stands for nothing.
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            list = true;
            trimItem();
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            qsizetype run = i + 1;
            while (run < raw.size() && raw[run] != '\\' && raw[run] != '"' && raw[run] != ',')
                ++run;
            text += utf8(raw.sliced(i, run - i));
            i = run;
        }
    }
    trimItem();
    if (list)
        return std::nullopt;

    // Values of other types than text are written as "@Type(...)", and a text of a leading "@"
    // with a second one.
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            if (text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("))
                || text.startsWith(QLatin1String("@DateTime(")) || text == QLatin1String("@Invalid()"))
                return std::nullopt;
            if (text.startsWith(QLatin1String("@String(")))
                return text.sliced(8).chopped(1);
            if ((text.startsWith(QLatin1String("@Rect(")) && argumentCount(text) == 4)
                || (text.startsWith(QLatin1String("@Size(")) && argumentCount(text) == 2)
                || (text.startsWith(QLatin1String("@Point(")) && argumentCount(text) == 2))
                return std::nullopt;
        }
        if (text.startsWith(QLatin1String("@@")))
            return text.sliced(1);
    }
    return text;
}

// One line of a store file, without its line end.
void readLine(QByteArrayView line, bool &inGeneral, Contents &contents)
{
    while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
        line = line.sliced(1);
    if (line.isEmpty())
        return;
    if (line.front() == '[') {
        const qsizetype close = line.indexOf(']');
        const QByteArrayView section = (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).trimmed();
        inGeneral = section.compare("general", Qt::CaseInsensitive) == 0;
        contents.foreign |= !inGeneral;
        return;
    }
    const qsizetype equals = line.indexOf('=');
    const QByteArrayView key = equals < 0 ? QByteArrayView() : line.first(equals).trimmed();
    const bool plain = !key.isEmpty() && key.size() <= StoredSettings::longestName()
        && std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    const StoredSetting *setting = inGeneral && plain ? StoredSettings::named(QString::fromLatin1(key)) : nullptr;
    if (!setting) {
        contents.foreign = true;
        return;
    }
    // The value ends at a ';' outside quotes: a comment follows.
    QByteArrayView raw = line.sliced(equals + 1);
    bool inQuotes = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            ++i;
        } else if (raw[i] == '"') {
            inQuotes = !inQuotes;
        } else if (raw[i] == ';' && !inQuotes) {
            raw = raw.first(i);
            break;
        }
    }
    const bool ownSpelling = key == QByteArrayView(setting->name.toLatin1());
    const auto found = contents.values.constFind(setting->name);
    if (found != contents.values.cend() && found->ownSpelling && !ownSpelling)
        return;
    contents.values.insert(setting->name, StoredValue{raw.toByteArray(), textOf(raw), ownSpelling});
}

struct LastKnownStore
{
    QString path;
    Values values;
};

LastKnownStore &lastKnown()
{
    static LastKnownStore known;
    return known;
}

} // namespace

// A text as the store writes it, in the form textOf reads back (and QSettings writes).
QByteArray encoded(const QString &value)
{
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray out;
    out.reserve(text.size() + 2);
    QStringEncoder utf8(QStringEncoder::Utf8);
    bool quotes = false;
    // A hex digit right after a numeric escape would be read as part of it.
    bool afterNumber = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            quotes = true;
        if (afterNumber && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        afterNumber = false;
        switch (c) {
        case '\0':
            out += "\\0";
            afterNumber = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1f) {
                out += "\\x" + QByteArray::number(c, 16);
                afterNumber = true;
            } else {
                out += utf8(QStringView(&qc, 1));
            }
        }
    }
    if (quotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// The program's values in a store file, or nothing when there is no file to read: missing, a
// link that leads nowhere or round in a loop, a file this user may not read, or one that
// cannot be read to its end. Read a piece at a time; a line too long to be the program's is
// passed over without being kept.
std::optional<Contents> readStore(const QString &path)
{
    struct stat st;
    const int fd = Dop1::OpenRegularFile(path, st);
    if (fd < 0)
        return std::nullopt;
    Contents contents;
    bool inGeneral = true;
    bool atStart = true;
    bool overlong = false;
    QByteArray line;
    const auto endLine = [&] {
        if (overlong) {
            contents.foreign = true;
        } else {
            QByteArrayView text(line);
            if (atStart && text.startsWith("\xef\xbb\xbf"))
                text = text.sliced(3);
            readLine(text, inGeneral, contents);
        }
        atStart = false;
        overlong = false;
        line.resize(0);
    };
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        const char *p = buffer.constData();
        const char *const end = p + n;
        while (p < end) {
            const char *lineEnd = p;
            while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
                ++lineEnd;
            if (!overlong && line.size() + (lineEnd - p) > LineLimit) {
                overlong = true;
                line.resize(0);
            }
            if (!overlong)
                line.append(p, lineEnd - p);
            if (lineEnd == end)
                break;
            endLine();
            p = lineEnd + 1;
        }
    }
    endLine();
    ::close(fd);
    return contents;
}

// What the store's file holds for the given values: the program's own names, in the table's order.
QByteArray storeText(const Values &values)
{
    QByteArray text = "[General]\n";
    for (const StoredSetting &setting : StoredSettings::all()) {
        const auto found = values.constFind(setting.name);
        if (found != values.cend())
            text += setting.name.toLatin1() + '=' + found->raw + '\n';
    }
    return text;
}

bool holdsExactly(const std::optional<Contents> &readBack, const Values &meant)
{
    if (!readBack || readBack->foreign || readBack->values.size() != meant.size())
        return false;
    for (auto it = meant.cbegin(); it != meant.cend(); ++it) {
        const auto found = readBack->values.constFind(it.key());
        if (found == readBack->values.cend() || found->raw != it->raw)
            return false;
    }
    return true;
}

void remember(const QString &path, const Values &values)
{
    lastKnown() = LastKnownStore{path, values};
}

Values rememberedFor(const QString &path)
{
    return lastKnown().path == path ? lastKnown().values : Values();
}

} // namespace SettingsFile

namespace Dop1 {

bool StoredValues::contains(const QString &name) const
{
    const StoredSetting *setting = StoredSettings::named(name);
    return setting && m_values.contains(setting->name);
}

QString StoredValues::value(const QString &name) const
{
    const StoredSetting *setting = StoredSettings::named(name);
    const auto found = setting ? m_values.constFind(setting->name) : m_values.cend();
    if (found == m_values.cend())
        return QStringLiteral("0");
    if (!*found)
        throw StoreError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return **found;
}

QString StorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Varnholt/")
        + ProgramKey + QStringLiteral(".conf");
}

StoredValues ReadSettings()
{
    const QString path = StorePath();
    StoredValues found;
    const std::optional<SettingsFile::Contents> stored = SettingsFile::readStore(path);
    if (!stored)
        return found;
    SettingsFile::remember(path, stored->values);
    for (auto it = stored->values.cbegin(); it != stored->values.cend(); ++it)
        found.m_values.insert(it.key(), it->text);
    return found;
}

QString ReadSetting(const QString &name)
{
    return ReadSettings().value(name);
}

} // namespace Dop1
