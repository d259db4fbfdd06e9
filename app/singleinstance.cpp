// SPDX-License-Identifier: MIT
// The single-instance guard: an advisory lock on a file in a private folder of the user's.
#include "singleinstance.h"

#include "util/programids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock in a folder that someone else can write to could be taken first by them, and the
// clock would refuse to start; a folder of another user could hold it the same way.
bool isPrivateFolder(const QString &dir)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(dir);
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QList<SingleInstanceLock::Place> SingleInstanceLock::candidatePlaces()
{
    const QString uid = QString::number(::getuid());
    QList<Place> places;
    // The session's runtime folder first: private to the user and emptied at log-out.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        places.append({runtime, false});
    places.append({QStringLiteral("/run/user/") + uid, false});
    // A private folder of our own in the temporary folder (local, so locks work there).
    places.append({QDir::tempPath() + QLatin1Char('/') + PackageName + QLatin1Char('-') + uid, true});
    // Last, the user's cache in the home folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        places.append({cache + QLatin1Char('/') + PackageName, true});
    return places;
}

bool SingleInstanceLock::acquire()
{
    for (const Place &place : candidatePlaces()) {
        if (place.ours) {
            QDir().mkpath(QFileInfo(place.folder).path());
            ::mkdir(QFile::encodeName(place.folder).constData(), 0700);
        }
        if (!isPrivateFolder(place.folder))
            continue;
        const QString path = place.folder + QStringLiteral("/%1-%2.lock").arg(PackageName).arg(::getuid());
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_handle = fd;
            m_path = path;
            return true;
        }
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false;
        // A folder that cannot hold locks (some network file systems): try the next place.
    }
    // No private place at all: the guard is off rather than the clock.
    return true;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_handle >= 0)
        ::close(m_handle);
}
