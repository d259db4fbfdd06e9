// SPDX-License-Identifier: MIT
// The single-instance guard: a lock held by the running copy for the rest of its life.
#pragma once

#include <QString>
#include <QList>

class SingleInstanceLock
{
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Takes the lock; false when another copy holds it. The operating system frees it however
    // the holder ends, so a killed copy never blocks the next start.
    bool acquire();

    // The lock file held, empty while none is held (also when no private place could be found
    // and the guard is off).
    QString path() const { return m_path; }

    // A folder the lock may lie in; one of our own is made when missing.
    struct Place
    {
        QString folder;
        bool ours = false;
    };
    // The places tried for the lock, in order. Each is used only if it is a folder of this user
    // that nobody else can write to.
    static QList<Place> candidatePlaces();

private:
    int m_handle = -1;
    QString m_path;
};
