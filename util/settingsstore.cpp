// SPDX-License-Identifier: MIT
// The per-user settings store: string values under one key, opened afresh for every call.
#include "settingsstore.h"

#include "dop1.h"
#include "tickoraerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace Dop1 {

namespace {

// Long enough for any other writer to finish; a lock held longer is one that will not be let go.
constexpr int StoreLockWaitMs = 1000;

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

// A plain copy, permissions included: the store written from it is flushed to disk before it
// replaces the old one, so flushing the copy as well would only cost time.
bool copyFile(const QFileInfo &from, const QString &to)
{
    QFile source(from.absoluteFilePath());
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray contents = source.readAll();
    const QFileDevice::Permissions asTheOwnerHasThem =
        from.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    return source.error() == QFileDevice::NoError && copy.write(contents) == contents.size()
        && copy.setPermissions(asTheOwnerHasThem) && copy.flush();
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

QString ReadSetting(const QString &name)
{
    const std::unique_ptr<QSettings> store = openStore();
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
    const QString failed = QStringLiteral("Failed to set data for '%1'").arg(name);
    const QString path = openStore()->fileName();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw StoreError(failed);
    // The lock every other writer of this file takes. QSettings would wait for it without end
    // (a folder of that name, a leftover in a folder nobody can write, a fresh one with
    // unreadable contents for half a minute): the wait is bounded here, and QSettings writes a
    // private copy, which replaces the store in one rename while the lock is held.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(StoreLockWaitMs))
        throw StoreError(failed);
    // A store that is a link (to a folder of kept configuration files) stays one: the file it
    // leads to is replaced.
    QFileInfo target(path);
    for (int depth = 0; depth < 32 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    const QTemporaryDir scratch(target.absolutePath() + QStringLiteral("/.tickora-XXXXXX"));
    const QString copy = scratch.filePath(target.fileName());
    if (!scratch.isValid() || (target.exists() && !copyFile(target, copy)))
        throw StoreError(failed);
    // QSettings writes the copy anew through a file of its own: a new file in the copy's place
    // tells that the write went through. Its status would not: a store it could make sense of
    // only in part (that is read as far as it goes and written anew) leaves it at FormatError,
    // which then hides any later error.
    const ino_t before = inodeOf(copy);
    {
        QSettings store(copy, QSettings::IniFormat);
        const QString key = storedKey(store, name);
        if (!key.isEmpty() && key != name)
            store.remove(key);
        store.setValue(name, value);
        store.sync();
    }
    const ino_t written = inodeOf(copy);
    if (written == 0 || written == before)
        throw StoreError(failed);
    // QSettings knows a store it has read by its size and its modification time to the
    // millisecond: a new store of the same size written within the same millisecond would be
    // taken for the old one. Each store is dated at least a millisecond after the one it replaces.
    if (target.exists()) {
        const QDateTime replacedAt = target.lastModified();
        QFile newStore(copy);
        if (QFileInfo(copy).lastModified() <= replacedAt && newStore.open(QIODevice::ReadOnly))
            newStore.setFileTime(replacedAt.addMSecs(1), QFileDevice::FileModificationTime);
    }
    // One rename: a crash at any point leaves the old store or the new one, never a torn one.
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw StoreError(failed);
}

} // namespace Dop1
