// SPDX-License-Identifier: MIT
// The per-user settings store: string values under one key, opened afresh for every call.
#include "settingsstore.h"

#include "dop1.h"
#include "logcategories.h"
#include "tickoraerror.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Dop1 {

namespace {

// Long enough for any other writer to finish; a lock held longer is one that will not be let go.
constexpr int StoreLockWaitMs = 1000;

// Every write prepares the new store in a private folder of this name beside the store; only a
// writer holding the store's lock has one.
const QString ScratchPattern = QStringLiteral(".tickora-XXXXXX");

// A per-user file in the configuration folder (an INI file), with the value names and string
// forms the program has always kept.
std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Varnholt"), ProgramKey);
}

// Value names match without regard to case, as the program has always read them: a store edited
// by hand may spell "RESET" as "reset".
QString storedKey(const QSettings &store, const QString &name)
{
    if (store.contains(name))
        return name;
    const QStringList keys = store.childKeys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

QVariantMap contentsOf(const QSettings &store)
{
    QVariantMap values;
    const QStringList keys = store.allKeys();
    for (const QString &key : keys)
        values.insert(key, store.value(key));
    return values;
}

// What this process last found in the store or put there. A store that went away under the
// running program (its folder removed, the file replaced by a link that leads nowhere) is
// written whole from it, so that one change does not become the only value left, which the
// next start would take for a first run.
struct LastKnownStore
{
    QString path;
    QVariantMap values;
};

LastKnownStore &lastKnown()
{
    static LastKnownStore known;
    return known;
}

void remember(const QString &path, const QVariantMap &values)
{
    lastKnown() = LastKnownStore{path, values};
}

QVariantMap rememberedFor(const QString &path)
{
    return lastKnown().path == path ? lastKnown().values : QVariantMap();
}

// The whole store, or nothing when there is no file to read: missing, a link that leads nowhere
// or round in a loop, or a file this user may not read. A store that makes sense only in part
// gives what could be read.
std::optional<QVariantMap> readWhole(const QString &path)
{
    if (!Dop1::FileReadable(path))
        return std::nullopt;
    const QSettings store(path, QSettings::IniFormat);
    if (store.status() == QSettings::AccessError)
        return std::nullopt;
    return contentsOf(store);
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

// The file's own descriptor flushed to the disk, with the errors of every step: a write that
// ran out of room may only tell so here.
bool syncFile(const QString &path, const struct stat *replaced)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ok = true;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        ok = false;
    if (ok && replaced) {
        // The new store keeps the old one's permissions.
        if (::fchmod(fd, replaced->st_mode & 07777) != 0)
            ok = false;
        // QSettings knows a store it has read by its size and its modification time to the
        // millisecond: a new store of the same size written within the same millisecond would
        // be taken for the old one. Each store is dated at least a millisecond after the one
        // it replaces.
        const qint64 oldNs = qint64(replaced->st_mtim.tv_sec) * 1000000000 + replaced->st_mtim.tv_nsec;
        const qint64 newNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (ok && newNs < oldNs + 1000000) {
            const qint64 later = oldNs + 1000000;
            const timespec times[2] = {{0, UTIME_OMIT}, {time_t(later / 1000000000), long(later % 1000000000)}};
            if (::futimens(fd, times) != 0)
                ok = false;
        }
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

// Names QSettings writes and reads back as they are. What it made of a garbled store (names of
// control characters, blanks and escapes) may come back otherwise, and is not the program's.
bool plainName(const QString &key)
{
    if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/'))
        || key.contains(QLatin1String("//")))
        return false;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-' || u == '.' || u == '/';
        if (!plain)
            return false;
    }
    return true;
}

// Whether a store read back holds every value of a plain name as it was meant to be written. A
// list may come back as a list of another type; anything else must come back as it was.
bool holdsAll(const QVariantMap &readBack, const QVariantMap &meant)
{
    auto isList = [](const QVariant &v) {
        return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList;
    };
    for (auto it = meant.cbegin(); it != meant.cend(); ++it) {
        if (!plainName(it.key()))
            continue;
        const auto found = readBack.constFind(it.key());
        if (found == readBack.cend())
            return false;
        const bool same = isList(*found) && isList(it.value()) ? found->toStringList() == it.value().toStringList()
                                                               : *found == it.value();
        if (!same)
            return false;
    }
    return true;
}

// Writes values into a new file in the scratch folder and answers its path once it holds all
// of them and has reached the disk, or an empty text. QSettings alone cannot be trusted with
// that: where the disk runs out of room it may leave an empty or cut-off file and report
// success. So the file it wrote is read back under a name it has never seen (it would answer
// from its own memory of the file otherwise) and compared with what was meant to be written.
QString writeVerified(const QTemporaryDir &scratch, const QVariantMap &values, const struct stat *replaced)
{
    const QString draft = scratch.filePath(QStringLiteral("draft.conf"));
    {
        QSettings store(draft, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
        store.sync();
        if (store.status() != QSettings::NoError)
            return QString();
    }
    const QString written = scratch.filePath(QStringLiteral("store.conf"));
    if (std::rename(QFile::encodeName(draft).constData(), QFile::encodeName(written).constData()) != 0)
        return QString();
    {
        const QSettings check(written, QSettings::IniFormat);
        if (check.status() != QSettings::NoError || !holdsAll(contentsOf(check), values))
            return QString();
    }
    return syncFile(written, replaced) ? written : QString();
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

QString ReadSetting(const QString &name)
{
    const std::unique_ptr<QSettings> store = openStore();
    if (store->status() == QSettings::NoError && QFileInfo::exists(store->fileName()))
        remember(store->fileName(), contentsOf(*store));
    const QString key = storedKey(*store, name);
    if (key.isEmpty())
        return QStringLiteral("0");
    const QVariant value = store->value(key);
    if (value.typeId() != QMetaType::QString)
        throw StoreError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value.toString();
}

void WriteSetting(const QString &name, const QString &value)
{
    const QString path = openStore()->fileName();
    // The box says which value was not stored; the log says at which step.
    auto fail = [&name, &path](const char *step) {
        qCWarning(lcStore) << "not stored:" << name << "in" << path << "-" << step;
        return StoreError(QStringLiteral("Failed to set data for '%1'").arg(name));
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw fail("its folder cannot be made");
    // The lock every other writer of this file takes. QSettings would wait for it without end
    // (a folder of that name, a leftover in a folder nobody can write, a fresh one with
    // unreadable contents for half a minute): the wait is bounded here.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(StoreLockWaitMs))
        throw fail("its lock cannot be had");
    // A store that is a link (to a folder of kept configuration files) stays one: the file it
    // leads to is replaced.
    QFileInfo target(path);
    for (int depth = 0; depth < 32 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    const QString targetPath = target.absoluteFilePath();
    removeLeftovers(target.absolutePath());

    const std::optional<QVariantMap> stored = readWhole(targetPath);
    QVariantMap values = stored ? *stored : rememberedFor(path);
    if (!stored && !values.isEmpty())
        qCInfo(lcStore) << "the store at" << targetPath << "is gone or unreadable: written anew from the values last known";
    for (auto it = values.begin(); it != values.end();) {
        if (it.key() != name && it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = values.erase(it);
        else
            ++it;
    }
    values.insert(name, value);

    struct stat replaced;
    const bool replacing = stored && ::stat(QFile::encodeName(targetPath).constData(), &replaced) == 0;
    const QTemporaryDir scratch(target.absolutePath() + QLatin1Char('/') + ScratchPattern);
    if (!scratch.isValid())
        throw fail("no private folder beside it");
    const QString written = writeVerified(scratch, values, replacing ? &replaced : nullptr);
    // One rename, and only of a store known to be whole on the disk: a crash or a full disk at
    // any point leaves the old store or the new one, never a torn one.
    if (written.isEmpty())
        throw fail("the new store did not wholly reach the disk");
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw fail("the new store cannot take the old one's place");
    syncFolder(target.absolutePath());
    remember(path, values);
}

} // namespace Dop1
