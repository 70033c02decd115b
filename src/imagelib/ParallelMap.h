#pragma once

#include "ThreadHandOver.h"

#include <QtConcurrent>

#include <vector>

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
    handOver.give();
    QtConcurrent::blockingMap(items, [&handOver, &map](auto* item) {
        handOver.take();
        map(*item);
        handOver.giveBack();
    });
    handOver.takeBack();
}
