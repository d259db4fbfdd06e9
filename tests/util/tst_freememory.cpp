// SPDX-License-Identifier: MIT
// Keeping the program's memory small: threads allocating from the one heap.
#include "util/freememory.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>

namespace {

// How many heaps the allocator holds, as it describes itself.
int heapCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const int heaps = QByteArray(text, qsizetype(size)).count("<heap nr=");
    std::free(text);
    return heaps;
}

} // namespace

class TestFreeMemory : public QObject
{
    Q_OBJECT
private slots:
    void threadsAllocateFromTheOneHeap();
};

// A thread that allocates must not get a heap of its own, whose written pages would stay the
// program's for the rest of the run.
void TestFreeMemory::threadsAllocateFromTheOneHeap()
{
    ShareOneHeap();
    const int before = heapCount();
    QVERIFY(before >= 1);
    int during = 0;
    std::thread([&during] {
        // Held while the heaps are counted: the allocator has given this thread its heap by now.
        void *block = std::malloc(4000);
        std::memset(block, 1, 4000);
        during = heapCount();
        std::free(block);
    }).join();
    QCOMPARE(during, before);
}

QTEST_APPLESS_MAIN(TestFreeMemory)
#include "tst_freememory.moc"
