// SPDX-License-Identifier: MIT
// The settings store's safe replace: every write prepares the whole new file beside the old one,
// reads it back, flushes it and puts it in the old one's place with one rename, under the store's
// lock; a crash or a full disk leaves the old file or the new one, never a torn one.
#include "settingsreplace.h"

#include "settingsfile.h"
#include "storedsettings.h"
#include "util/logcategories.h"
#include "util/tickoraerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace SettingsFile;

// Long enough for any other writer to finish; a lock held longer is one that will not be let go.
constexpr int StoreLockWaitMs = 1000;

// Every write prepares the new store in a private folder of this name beside the store; only a
// writer holding the store's lock has one.
const QString ScratchPattern = QStringLiteral(".tickora-XXXXXX");

// What a store held besides the program's values is kept beside it, under its name with this
// added, when a write replaces it.
const QString SetAsideSuffix = QStringLiteral(".set-aside");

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

namespace Dop1 {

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

    const std::optional<SettingsFile::Contents> stored = SettingsFile::readStore(targetPath);
    SettingsFile::Values values = stored ? stored->values : SettingsFile::rememberedFor(path);
    if (!stored && !values.isEmpty())
        qCInfo(lcStore) << "the store at" << targetPath << "is gone or unreadable: written anew from the values last known";
    for (const auto &[changed, value] : changes)
        values.insert(StoredSettings::named(changed)->name, SettingsFile::StoredValue{SettingsFile::encoded(value), value});

    struct stat replaced;
    const bool replacing = stored && ::stat(QFile::encodeName(targetPath).constData(), &replaced) == 0;
    const QTemporaryDir scratch(target.absolutePath() + QLatin1Char('/') + ScratchPattern);
    if (!scratch.isValid())
        throw fail("no private folder beside it");
    const QString written = scratch.filePath(QStringLiteral("store.conf"));
    // Read back before it takes the old one's place: some file systems (FUSE, network shares)
    // report success for what never reached the file.
    if (!writeFile(written, SettingsFile::storeText(values), replacing ? &replaced : nullptr)
        || !SettingsFile::holdsExactly(SettingsFile::readStore(written), values))
        throw fail("the new store did not wholly reach the disk");
    if (stored && stored->foreign)
        setAside(targetPath, scratch);
    // One rename, and only of a store known to be whole on the disk: a crash or a full disk at
    // any point leaves the old store or the new one, never a torn one.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw fail("the new store cannot take the old one's place");
    syncFolder(target.absolutePath());
    SettingsFile::remember(path, values);
}

} // namespace Dop1
