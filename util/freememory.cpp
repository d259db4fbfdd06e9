// Returning freed heap pages: glibc's malloc_trim; other C libraries do their own keeping.
#include "freememory.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
