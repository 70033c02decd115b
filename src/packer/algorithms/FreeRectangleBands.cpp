/*
 * Finds the free rectangles around an area by reading only the bands it reaches. add() files
 * copies of a rectangle by its shape, and collect() reads the rows, the columns and the large ones
 * in turn. The caller's alive flags decide what still counts, so a removed rectangle needs no call
 * here. Ids must not be reused between resets, as both the flags and the search marks go by id.
 */
#include "FreeRectangleBands.h"

void FreeRectangleBands::reset(int binWidth, int binHeight)
{
    // The extra band takes in the far edge and leaves at least one band even for an empty bin:
    // height 100 gives 4 bands, the last from 96 on.
    m_rows.assign(size_t(std::max(binHeight, 0) / BandSize + 1), {});
    m_columns.assign(size_t(std::max(binWidth, 0) / BandSize + 1), {});
    m_large.clear();
    m_foundBy.assign(1, 0);
    m_search = 0;
}

void FreeRectangleBands::add(const BinRect& rect)
{
    if (m_foundBy.size() <= rect.id)
        m_foundBy.resize(size_t(rect.id) * 2 + 1, 0);
    // The limit is 256: 300x300 is large, while 300x256 goes into the rows. So a filed rectangle
    // lies in at most nine bands.
    if (std::min(rect.width, rect.height) > LargeFromBands * BandSize) {
        m_large.push_back(rect);
        return;
    }
    const bool tall = rect.height > rect.width;
    std::vector<Band>& bands = tall ? m_columns : m_rows;
    const int from = tall ? rect.x : rect.y;
    const int to = from + (tall ? rect.width : rect.height);
    for (int band = bandOf(bands, from), last = bandOf(bands, to); band <= last; ++band)
        bands[size_t(band)].push_back(rect);
}

void FreeRectangleBands::collect(int left, int top, int right, int bottom, const std::vector<quint8>& alive,
                                 std::vector<BinRect>& found)
{
    // Raised before use, so the initial mark 0 means not found yet.
    ++m_search;
    collectFrom(m_rows, top, bottom, left, top, right, bottom, alive, found);
    collectFrom(m_columns, left, right, left, top, right, bottom, alive, found);
    collectFrom(m_large, left, top, right, bottom, alive, found);
}

void FreeRectangleBands::collectFrom(std::vector<Band>& bands, int from, int to, int left, int top, int right,
                                     int bottom, const std::vector<quint8>& alive, std::vector<BinRect>& found)
{
    for (int band = bandOf(bands, from), last = bandOf(bands, to); band <= last; ++band)
        collectFrom(bands[size_t(band)], left, top, right, bottom, alive, found);
}

void FreeRectangleBands::collectFrom(Band& rects, int left, int top, int right, int bottom,
                                     const std::vector<quint8>& alive, std::vector<BinRect>& found)
{
    // Drops the gone ones on the way.
    size_t kept = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const BinRect rect = rects[i];
        if (alive[rect.id] == 0)
            continue;
        // Compacts in place: kept never passes i, so no unread entry is overwritten.
        rects[kept++] = rect;
        // Not short-circuited: one branch instead of four hard-to-predict ones.
        const bool touches = (rect.x <= right) & (rect.x + rect.width >= left) & (rect.y <= bottom)
            & (rect.y + rect.height >= top);
        // A wide rectangle from y 20 to 70 lies in rows 0 to 2; a search over all three meets it
        // three times, and the mark lets it through once.
        if (touches && m_foundBy[rect.id] != m_search) {
            m_foundBy[rect.id] = m_search;
            found.push_back(rect);
        }
    }
    rects.resize(kept);
}
