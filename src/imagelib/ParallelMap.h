#pragma once

#include <QtConcurrent>

#include <vector>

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

// Marks, for ThreadSanitizer, one hand-over of work to other threads and back. Qt's
// thread pools and futures synchronise inside the Qt library, which a sanitized build
// does not see into; without the marks every read by a task of what the caller prepared,
// and by the caller of what the tasks left, looks like a race. Tasks are ordered after
// fork() and before join(), not with each other, so races between tasks still show.
// In other builds the marks compile to nothing.
class ThreadHandOver
{
public:
    void fork() { release(&m_fork); }     // by the caller, before the tasks start
    void started() { acquire(&m_fork); }  // by each task, first
    void finished() { release(&m_join); } // by each task, last
    void join() { acquire(&m_join); }     // by the caller, after all tasks ended

private:
#ifdef ATLASMITH_THREAD_SANITIZER
    static void release(char* token) { __tsan_release(token); }
    static void acquire(char* token) { __tsan_acquire(token); }
#else
    static void release(char*) {}
    static void acquire(char*) {}
#endif
    char m_fork = 0;
    char m_join = 0;
};

// QtConcurrent::blockingMap with its hand-over marked. Qt's kernel is given pointers to
// the items, so that it reads nothing of the sequence before a task is marked started.
template <typename Sequence, typename MapFunctor>
void parallelMap(Sequence& sequence, MapFunctor map)
{
    std::vector<typename Sequence::value_type*> items;
    items.reserve(size_t(sequence.size()));
    for (auto& item : sequence)
        items.push_back(&item);
    ThreadHandOver handOver;
    handOver.fork();
    QtConcurrent::blockingMap(items, [&handOver, &map](auto* item) {
        handOver.started();
        map(*item);
        handOver.finished();
    });
    handOver.join();
}
