#pragma once

#include "BinRect.h"

#include <algorithm>
#include <vector>

// The free rectangles of a bin filed by where they lie, so that the rectangles touching
// a small area are found without looking at all of them. Most free rectangles are long
// and thin: one wider than tall is filed in every row of the bin that its edges reach,
// one taller than wide in every column. The few large both ways are kept apart and read
// by every search. Gone rectangles leave their bands when a search meets them.
class FreeRectangleBands
{
public:
    void reset(int binWidth, int binHeight);
    void add(const BinRect& rect);
    // Appends to found every live rectangle (alive[id] set) that touches or overlaps the
    // area [left, right] x [top, bottom], edges included; each once, in no set order.
    void collect(int left, int top, int right, int bottom, const std::vector<quint8>& alive,
                 std::vector<BinRect>& found);

private:
    using Band = std::vector<BinRect>;
    static constexpr int BandSize = 32;
    // A rectangle whose shorter side is longer than this many bands is large.
    static constexpr int LargeFromBands = 8;
    static int bandOf(const std::vector<Band>& bands, int coordinate)
    {
        return std::min(std::max(coordinate, 0) / BandSize, int(bands.size()) - 1);
    }
    void collectFrom(std::vector<Band>& bands, int from, int to, int left, int top, int right, int bottom,
                     const std::vector<quint8>& alive, std::vector<BinRect>& found);
    void collectFrom(Band& rects, int left, int top, int right, int bottom, const std::vector<quint8>& alive,
                     std::vector<BinRect>& found);

    std::vector<Band> m_rows;
    std::vector<Band> m_columns;
    Band m_large;
    // Indexed by id: the search that last found the rectangle, for one that spans bands.
    std::vector<quint32> m_foundBy;
    quint32 m_search = 0;
};
