// The single-instance guard: a lock held by the running copy for the rest of its life.
#pragma once

#include <QString>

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

    // Where the lock lives on this system, for the user's session.
    static QString lockPath();

private:
    qintptr m_handle = -1;
};
