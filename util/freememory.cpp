// SPDX-License-Identifier: MIT
// Returning freed memory: glibc's malloc_trim for the heap, and on Linux the main thread's stack
// below where it works; other systems do their own keeping. With glibc, one heap for all threads.
#include "freememory.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The deepest calls of a run (the font set-up, the first frames drawn) write the main thread's
// stack far below where the event loop works; those pages would stay the program's own for the
// rest of the run. Everything below the caller's frame is free to take back, less a margin for
// the calls that follow; a page used again is simply mapped afresh.
void returnUnusedStack()
{
    char here = 0;
    const uintptr_t pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t margin = 32 * 1024;
    const uintptr_t below = (reinterpret_cast<uintptr_t>(&here) - margin) & ~(pageSize - 1);

    uintptr_t stackStart = 0, stackEnd = 0;
    if (FILE *maps = std::fopen("/proc/self/maps", "re")) {
        char line[512];
        while (std::fgets(line, sizeof line, maps)) {
            if (std::strstr(line, "[stack]")) {
                std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR, &stackStart, &stackEnd);
                break;
            }
        }
        std::fclose(maps);
    }
    // Only from the main thread, whose stack that mapping is.
    if (stackStart == 0 || below <= stackStart || below >= stackEnd)
        return;
    madvise(reinterpret_cast<void *>(stackStart), below - stackStart, MADV_DONTNEED);
}

} // namespace

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    returnUnusedStack();
}

void ShareOneHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}
