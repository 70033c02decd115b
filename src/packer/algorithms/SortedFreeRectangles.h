#pragma once

#include "BinRect.h"

#include <QVector>

#include <vector>

// The free rectangles of a bin in ascending order of one measure, so that a search for
// a sprite's best positions can start where rectangles begin to fit it and stop where
// their measure shows that none of the rest can beat what it has found.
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

    void reset(Measure measure);
    // Catches up with the free list: drops the rectangles gone since (alive[id] is 0)
    // and takes in those of ids from the last catch-up on. The list is in ascending id
    // order and holds every live rectangle.
    void catchUp(const QVector<BinRect>& freeList, const std::vector<quint8>& alive);
    // The first entry whose measure is at least value.
    const Entry* firstAtLeast(int value) const;
    const Entry* begin() const { return m_entries.data(); }
    const Entry* end() const { return m_entries.data() + m_entries.size(); }

private:
    Measure m_measure = Width;
    std::vector<Entry> m_entries;
    std::vector<Entry> m_merged; // kept for its capacity
    quint32 m_nextId = 0;
};
