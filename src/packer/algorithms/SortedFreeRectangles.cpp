/*
 * Keeps a sorted copy of the free list up to date by merging, without sorting it anew. Each
 * catch-up sorts just the newly added rectangles, merges them with the surviving entries, and then
 * rebuilds the skip data that scans use: run maxima for the order by top edge, measure ends for
 * the orders by width or height. Both are tied to entry positions, so they must follow the merge.
 */
#include "SortedFreeRectangles.h"

#include <algorithm>

namespace {

struct EntryOrder
{
    SortedFreeRectangles::Measure measure;

    bool operator()(const SortedFreeRectangles::Entry& a, const SortedFreeRectangles::Entry& b) const
    {
        return a.measure < b.measure
            || (a.measure == b.measure
                && SortedFreeRectangles::otherSideOf(measure, a.rect) > SortedFreeRectangles::otherSideOf(measure, b.rect));
    }
};

} // namespace

void SortedFreeRectangles::reset(Measure measure)
{
    m_measure = measure;
    m_entries.clear();
    m_runs.clear();
    m_nextId = 0;
}

void SortedFreeRectangles::catchUp(const QVector<BinRect>& freeList, const std::vector<quint8>& alive)
{
    m_fresh.clear();
    // Ids below m_nextId were taken in by earlier catch-ups; starting there keeps a rectangle from
    // being entered twice.
    for (auto free = firstFreeFromId(freeList, m_nextId); free != freeList.cend(); ++free)
        m_fresh.push_back(Entry{measureOf(m_measure, *free), *free, 0});
    if (!m_fresh.empty())
        m_nextId = freeList.last().id + 1;
    const EntryOrder order{m_measure};
    std::sort(m_fresh.begin(), m_fresh.end(), order);
    // One pass drops the entries gone and merges the new ones in; on a tie the older
    // entry comes first.
    m_merged.resize(m_entries.size() + m_fresh.size());
    Entry* out = m_merged.data();
    const Entry* fresh = m_fresh.data();
    const Entry* const freshEnd = fresh + m_fresh.size();
    for (const Entry& entry : m_entries) {
        // The table is indexed by id, so it must reach the id of each entry kept from before.
        if (alive[entry.rect.id] == 0)
            continue;
        while (fresh != freshEnd && order(*fresh, entry))
            *out++ = *fresh++;
        *out++ = entry;
    }
    out = std::copy(fresh, freshEnd, out);
    m_merged.resize(size_t(out - m_merged.data()));
    m_entries.swap(m_merged);
    measureRuns();
    markMeasureEnds();
}

void SortedFreeRectangles::markMeasureEnds()
{
    if (m_measure != Width && m_measure != Height)
        return;
    // Walks backwards, so the end of a group is known before its entries are reached: measures 3,
    // 3, 5 get the ends 2, 2, 3.
    quint32 end = quint32(m_entries.size());
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (i + 1 < m_entries.size() && m_entries[i].measure != m_entries[i + 1].measure)
            end = quint32(i + 1);
        m_entries[i].measureEnd = end;
    }
}

void SortedFreeRectangles::measureRuns()
{
    if (m_measure != Top)
        return;
    // Rounds up so that a partly filled last run has its maxima too: with runs of 16, 17 entries
    // make 2 runs.
    m_runs.assign((m_entries.size() + RunLength - 1) / RunLength, Run{0, 0});
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Run& run = m_runs[i / RunLength];
        run.widest = std::max(run.widest, m_entries[i].rect.width);
        run.tallest = std::max(run.tallest, m_entries[i].rect.height);
    }
}

const SortedFreeRectangles::Entry* SortedFreeRectangles::firstAtLeast(int value) const
{
    return std::lower_bound(begin(), end(), value, [](const Entry& entry, int v) { return entry.measure < v; });
}
