// SPDX-License-Identifier: MIT
// The per-user settings store: an INI file of the program's values, read line by line afresh for
// every call and replaced whole by every write.
#include "settingsstore.h"

#include "dop1.h"
#include "logcategories.h"
#include "settings/storedsettings.h"
#include "tickoraerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dop1 {

namespace {

// Long enough for any other writer to finish; a lock held longer is one that will not be let go.
constexpr int StoreLockWaitMs = 1000;

// Every write prepares the new store in a private folder of this name beside the store; only a
// writer holding the store's lock has one.
const QString ScratchPattern = QStringLiteral(".tickora-XXXXXX");

// The store holds the program's values and nothing else, so that a start and a change cost the
// same whatever else the file has come to hold. Its longest line is a picture's path: at most
// 4 KiB, and four times that where every byte is written as an escape. A longer line is none of
// the program's and is passed over unread: a read holds one line at a time, whatever the file.
constexpr qsizetype LineLimit = 64 * 1024;
constexpr qsizetype ReadChunk = 64 * 1024;

// What a store held besides the program's values is kept beside it, under its name with this
// added, when a write replaces it.
const QString SetAsideSuffix = QStringLiteral(".set-aside");

struct StoredValue
{
    // The value as the file has it, written back as it is while unchanged: a value of another
    // type than text keeps its form.
    QByteArray raw;
    // What it reads as; none for a list or a value of another type.
    std::optional<QString> text;
    // Written with the program's own spelling of the name: it wins over any other spelling.
    bool ownSpelling = true;
};

using Values = QHash<QString, StoredValue>;

struct StoreContents
{
    // By the settings table's spelling.
    Values values;
    // Whether the file holds anything besides the program's values: other names, other
    // sections, comments, lines of no value or too long to be the program's.
    bool foreign = false;
};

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

// One line of a store file, without its line end.
void readLine(QByteArrayView line, bool &inGeneral, StoreContents &contents)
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

// The program's values in a store file, or nothing when there is no file to read: missing, a
// link that leads nowhere or round in a loop, a file this user may not read, or one that
// cannot be read to its end. Read a piece at a time; a line too long to be the program's is
// passed over without being kept.
std::optional<StoreContents> readStore(const QString &path)
{
    struct stat st;
    const int fd = OpenRegularFile(path, st);
    if (fd < 0)
        return std::nullopt;
    StoreContents contents;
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

bool holdsExactly(const std::optional<StoreContents> &readBack, const Values &meant)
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

// What this process last found in the store or put there. A store that went away under the
// running program (its folder removed, the file replaced by a link that leads nowhere) is
// written whole from it, so that one change does not become the only value left, which the
// next start would take for a first run.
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

void remember(const QString &path, const Values &values)
{
    lastKnown() = LastKnownStore{path, values};
}

Values rememberedFor(const QString &path)
{
    return lastKnown().path == path ? lastKnown().values : Values();
}

// Private folders of writes that were cut short (the writer killed, the machine down). Only
// called with the store's lock held: no writer is at work in any of them.
void removeLeftovers(const QString &folder)
{
    const QString prefix = ScratchPattern.left(ScratchPattern.indexOf(QLatin1Char('X')));
    const QFileInfoList entries =
        QDir(folder).entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || entry.fileName().size() != ScratchPattern.size())
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            qCInfo(lcStore) << "removed what an interrupted write left:" << entry.absoluteFilePath();
        else
            qCWarning(lcStore) << "cannot remove what an interrupted write left:" << entry.absoluteFilePath();
    }
}

// The new store keeps the old one's permissions where the file system keeps modes at all. FAT,
// exFAT and NTFS through FUSE, and some network shares, refuse to set one (ENOSYS, EPERM,
// ENOTSUP): there the new store has the mode the file system gives every file, and nothing
// stored is lost for it.
void keepMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) != 0)
        qCInfo(lcStore, "the store's mode is not kept (%s): it has the one its file system gives", std::strerror(errno));
}

// Writes the new store into a file of its own and flushes it to the disk, with the errors of
// every step: a write that ran out of room may only tell so at the flush or the close.
bool writeFile(const QString &path, const QByteArray &text, const struct stat *replaced)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            ok = false;
    }
    if (ok && replaced)
        keepMode(fd, replaced->st_mode & 07777);
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

// Keeps the old store's file beside it before the new one takes its place, when it held more
// than the program's values: a second name for the same file, which costs nothing however much
// it holds. A file system without such names (FAT) keeps none of it.
void setAside(const QString &store, const QTemporaryDir &scratch)
{
    const QString aside = store + SetAsideSuffix;
    const QString link = scratch.filePath(QStringLiteral("set-aside"));
    if (::link(QFile::encodeName(store).constData(), QFile::encodeName(link).constData()) != 0
        || std::rename(QFile::encodeName(link).constData(), QFile::encodeName(aside).constData()) != 0) {
        qCWarning(lcStore, "what the store held besides the program's values is not kept: %s", std::strerror(errno));
        return;
    }
    qCInfo(lcStore) << "what the store held besides the program's values is kept in" << aside;
}

// The store's lock, waited for a bounded time. A writer cut short between making its lock and
// writing whose it is leaves it empty, which QLockFile takes for held for half a minute; no
// writer takes a second over that step, so a lock still empty after the wait is broken.
bool takeLock(QLockFile &lock, const QString &lockPath)
{
    if (lock.tryLock(StoreLockWaitMs))
        return true;
    const QFileInfo info(lockPath);
    if (!info.isFile() || info.isSymLink() || info.size() != 0
        || info.lastModified().msecsTo(QDateTime::currentDateTime()) < StoreLockWaitMs || !lock.removeStaleLockFile())
        return false;
    qCInfo(lcStore) << "removed the empty lock of a writer that was cut short:" << lockPath;
    return lock.tryLock(StoreLockWaitMs);
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new store is in place either way; this only makes its name last through a power cut.
    if (::fsync(fd) != 0)
        qCWarning(lcStore) << "cannot flush the store's folder:" << folder;
    ::close(fd);
}

} // namespace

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
    const std::optional<StoreContents> stored = readStore(path);
    if (!stored)
        return found;
    remember(path, stored->values);
    for (auto it = stored->values.cbegin(); it != stored->values.cend(); ++it)
        found.m_values.insert(it.key(), it->text);
    return found;
}

QString ReadSetting(const QString &name)
{
    return ReadSettings().value(name);
}

void WriteSetting(const QString &name, const QString &value)
{
    WriteSettings({{name, value}});
}

void WriteSettings(const QList<QPair<QString, QString>> &changes)
{
    if (changes.isEmpty())
        return;
    const QString path = StorePath();
    // The box says which value was not stored (the first, of several); the log says at which step.
    const QString &name = changes.constFirst().first;
    auto fail = [&name, &path](const char *step) {
        qCWarning(lcStore) << "not stored:" << name << "in" << path << "-" << step;
        return StoreError(QStringLiteral("Failed to set data for '%1'").arg(name));
    };
    for (const auto &change : changes) {
        if (!StoredSettings::named(change.first))
            throw fail("no value of the program's store has this name");
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw fail("its folder cannot be made");
    // The lock every other writer of this file takes, each running copy of the program and
    // the earlier ones that wrote through QSettings. The wait is bounded: a folder of that
    // name, or a leftover in a folder nobody can write, would hold it for good.
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!takeLock(lock, lockPath))
        throw fail("its lock cannot be had");
    // A store that is a link (to a folder of kept configuration files) stays one: the file it
    // leads to is replaced.
    QFileInfo target(path);
    for (int depth = 0; depth < 32 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    const QString targetPath = target.absoluteFilePath();
    removeLeftovers(target.absolutePath());

    const std::optional<StoreContents> stored = readStore(targetPath);
    Values values = stored ? stored->values : rememberedFor(path);
    if (!stored && !values.isEmpty())
        qCInfo(lcStore) << "the store at" << targetPath << "is gone or unreadable: written anew from the values last known";
    for (const auto &[changed, value] : changes)
        values.insert(StoredSettings::named(changed)->name, StoredValue{encoded(value), value});

    struct stat replaced;
    const bool replacing = stored && ::stat(QFile::encodeName(targetPath).constData(), &replaced) == 0;
    const QTemporaryDir scratch(target.absolutePath() + QLatin1Char('/') + ScratchPattern);
    if (!scratch.isValid())
        throw fail("no private folder beside it");
    const QString written = scratch.filePath(QStringLiteral("store.conf"));
    // Read back before it takes the old one's place: some file systems (FUSE, network shares)
    // report success for what never reached the file.
    if (!writeFile(written, storeText(values), replacing ? &replaced : nullptr) || !holdsExactly(readStore(written), values))
        throw fail("the new store did not wholly reach the disk");
    if (stored && stored->foreign)
        setAside(targetPath, scratch);
    // One rename, and only of a store known to be whole on the disk: a crash or a full disk at
    // any point leaves the old store or the new one, never a torn one.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw fail("the new store cannot take the old one's place");
    syncFolder(target.absolutePath());
    remember(path, values);
}

} // namespace Dop1
