#include "ImageMemory.h"

#include <QThread>

#include <algorithm>

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnImageBuffersToSystem()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_ARENA_MAX, std::max(1, QThread::idealThreadCount()));
#endif
}
