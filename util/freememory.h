// SPDX-License-Identifier: MIT
// Handing memory the program has freed back to the system, and keeping it in one heap.
#pragma once

// The allocator keeps freed memory for later use, and the system counts it as the program's
// own. After a burst that will not come again (the start, closing a window for the day), the
// free pages are given back: the heap's, and the stack's below the caller. Call it from the main
// thread.
void ReturnFreeMemory();

// Every thread allocates from the one heap. The allocator would give each thread that allocates
// a heap of its own (Qt's display and bus threads, the listeners'), each keeping written pages of
// its own that are mostly free; the program allocates little off the main thread, and seldom.
// Call it first in main, before any thread runs.
void ShareOneHeap();
