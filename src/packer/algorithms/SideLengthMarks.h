#pragma once

#include "BinRect.h"

#include <QVector>

#include <vector>

// The side lengths of a few rectangles, marked in a table indexed by length, so that
// asking whether a length is among them costs one lookup whatever their number.
class SideLengthMarks
{
public:
    // Lengths from 0 to longest; takes no memory until the first mark.
    void reset(int longest);
    void mark(const QVector<BinRect>& rectangles);
    // Clears what mark() set for the same rectangles.
    void unmark(const QVector<BinRect>& rectangles);
    bool contains(int length) const
    {
        return length >= 0 && size_t(length) < m_marked.size() && m_marked[size_t(length)] != 0;
    }

private:
    void set(const QVector<BinRect>& rectangles, quint8 value);

    std::vector<quint8> m_marked;
    int m_longest = 0;
};
