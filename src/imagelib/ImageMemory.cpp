#include "ImageMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnImageBuffersToSystem()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
