// SPDX-License-Identifier: MIT
// Handing memory the program has freed back to the system.
#pragma once

// The allocator keeps freed memory for later use, and the system counts it as the program's
// own. After a burst that will not come again (the start, closing a window for the day), the
// free pages are given back: the heap's, and the stack's below the caller. Call it from the main
// thread.
void ReturnFreeMemory();
