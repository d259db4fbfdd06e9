// SPDX-License-Identifier: MIT
// Loaded into the store's writer ahead of the C library: every flush to the disk fails, as on a
// disk that tells of a lost write only when the data is flushed.
#include <cerrno>
#include <unistd.h>

namespace {

int refuse()
{
    // Said on the error output, so that the test knows the writer ran with this library.
    static const char note[] = "failing_flush: a flush refused\n";
    [[maybe_unused]] const ssize_t n = ::write(2, note, sizeof note - 1);
    errno = EIO;
    return -1;
}

} // namespace

extern "C" int fsync(int)
{
    return refuse();
}

extern "C" int fdatasync(int)
{
    return refuse();
}
