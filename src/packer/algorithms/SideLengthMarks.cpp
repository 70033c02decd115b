/*
 * Sets or clears one flag per side length; these are not counts, so unmarking one rectangle clears
 * a length that another still has.
 */
#include "SideLengthMarks.h"

#include <algorithm>

void SideLengthMarks::reset(int longest)
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<quint8>().swap(m_marked);
    m_longest = std::max(0, longest);
}

void SideLengthMarks::mark(const QVector<BinRect>& rectangles)
{
    if (m_marked.empty())
        m_marked.assign(size_t(m_longest) + 1, 0);
    set(rectangles, 1);
}

void SideLengthMarks::unmark(const QVector<BinRect>& rectangles)
{
    set(rectangles, 0);
}

void SideLengthMarks::set(const QVector<BinRect>& rectangles, quint8 value)
{
    for (const BinRect& rect : rectangles) {
        for (const int length : {rect.width, rect.height}) {
            if (length >= 0 && size_t(length) < m_marked.size())
                m_marked[size_t(length)] = value;
        }
    }
}
