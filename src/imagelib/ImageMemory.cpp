#include "ImageMemory.h"

#include <QThread>

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnImageBuffersToSystem()
{
#ifdef __GLIBC__
    constexpr int OwnMappingBytes = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, OwnMappingBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * OwnMappingBytes);
    mallopt(M_ARENA_MAX, QThread::idealThreadCount()); // 1 where the count is unknown
#endif
}
