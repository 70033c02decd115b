#pragma once

#include "BinRect.h"

#include <QVector>

#include <algorithm>
#include <vector>

// The free rectangles of a bin in ascending order of one measure, so that a search for
// a sprite's best positions can start where rectangles begin to fit it and stop where
// their measure shows that none of the rest can beat what it has found. Where the
// measure is the width or the height, rectangles of equal measure follow in descending
// order of the other side: a search leaves a measure at the first rectangle too short
// for the sprite. Most free rectangles are thin slivers.
class SortedFreeRectangles
{
public:
    enum Measure
    {
        Width,
        Height,
        Area,
        Top,
        ShortSide
    };

    struct Entry
    {
        int measure;
        BinRect rect;
        quint32 measureEnd; // the index one past the last entry of this measure
    };

    static int measureOf(Measure measure, const BinRect& rect)
    {
        switch (measure) {
        case Width:
            return rect.width;
        case Height:
            return rect.height;
        case Area:
            return rect.width * rect.height;
        case Top:
            return rect.y;
        case ShortSide:
            return rect.width < rect.height ? rect.width : rect.height;
        }
        return 0;
    }

    // The side that orders rectangles of equal measure, in descending order; 0 where
    // the measure is not a side.
    static int otherSideOf(Measure measure, const BinRect& rect)
    {
        switch (measure) {
        case Width:
            return rect.height;
        case Height:
            return rect.width;
        default:
            return 0;
        }
    }

    void reset(Measure measure);
    // Catches up with the free list: drops the rectangles gone since (alive[id] is 0)
    // and takes in those of ids from the last catch-up on. The list is in ascending id
    // order and holds every live rectangle.
    void catchUp(const QVector<BinRect>& freeList, const std::vector<quint8>& alive);
    // The first entry whose measure is at least value.
    const Entry* firstAtLeast(int value) const;
    // The first entry from entry on, before last, that a scan for a width x height
    // rectangle needs to look at: in the order by top edge, which a scan reads from the
    // start, it passes over runs of entries of which none is both wide and tall enough.
    // (The other orders start where rectangles begin to be large enough.) Only where a
    // run starts does a scan need to ask.
    bool startsRun(const Entry* entry) const { return size_t(entry - begin()) % RunLength == 0; }
    const Entry* firstThatMayHold(const Entry* entry, const Entry* last, int width, int height) const
    {
        if (m_measure != Top)
            return entry;
        size_t index = size_t(entry - begin());
        while (entry < last) {
            const Run& run = m_runs[index / RunLength];
            if (run.widest >= width && run.tallest >= height)
                return entry;
            index = (index / RunLength + 1) * RunLength;
            entry = begin() + std::min(index, m_entries.size());
        }
        return last;
    }
    // The entry after entry, before last, that a scan for a width x height rectangle
    // needs to look at.
    const Entry* next(const Entry* entry, const Entry* last, int width, int height) const
    {
        if (m_measure == Top)
            return startsRun(entry + 1) ? firstThatMayHold(entry + 1, last, width, height) : entry + 1;
        const int needed = m_measure == Width ? height : m_measure == Height ? width : 0;
        if (otherSideOf(m_measure, entry->rect) >= needed)
            return entry + 1;
        return std::min(begin() + entry->measureEnd, last);
    }
    const Entry* begin() const { return m_entries.data(); }
    const Entry* end() const { return m_entries.data() + m_entries.size(); }

private:
    // The widest and the tallest rectangle of each run of RunLength entries.
    struct Run
    {
        int widest;
        int tallest;
    };
    static constexpr size_t RunLength = 16;
    void measureRuns();
    void markMeasureEnds();

    Measure m_measure = Width;
    std::vector<Entry> m_entries;
    // Kept for their capacity: the entries a catch-up takes in, and its result.
    std::vector<Entry> m_fresh;
    std::vector<Entry> m_merged;
    std::vector<Run> m_runs;
    quint32 m_nextId = 0;
};
