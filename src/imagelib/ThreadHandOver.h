#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ATLASMITH_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ATLASMITH_THREAD_SANITIZER 1
#endif
#ifdef ATLASMITH_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

// Marks, for ThreadSanitizer, where data is handed from one thread to another through
// Qt: its thread pools, futures and event queues synchronise inside the Qt library, which
// a sanitized build does not see into, so without the marks both sides of every such
// hand-over look like a race. The giving thread calls give() after writing what the
// other reads; the taking thread calls take() before reading it. giveBack() and
// takeBack() mark the way back separately, so that several takers are not ordered with
// each other and races between them still show. In other builds the marks are empty.
class ThreadHandOver
{
public:
    void give() const { release(&m_given); }
    void take() const { acquire(&m_given); }
    void giveBack() const { release(&m_givenBack); }
    void takeBack() const { acquire(&m_givenBack); }

private:
#ifdef ATLASMITH_THREAD_SANITIZER
    static void release(char* token) { __tsan_release(token); }
    static void acquire(char* token) { __tsan_acquire(token); }
#else
    static void release(char*) {}
    static void acquire(char*) {}
#endif
    mutable char m_given = 0;
    mutable char m_givenBack = 0;
};
