#include "RectangleUnion.h"

#include <algorithm>

namespace {

// How much of the distinct y edges' slices the rectangles crossed by a sweep line cover:
// per node of a segment tree, how many rectangles span its whole range and what length
// of it is covered.
class CoverTree
{
public:
    explicit CoverTree(const std::vector<int>& edges)
        : m_edges(edges)
        , m_spanning(4 * edges.size(), 0)
        , m_covered(4 * edges.size(), 0)
    {
    }

    // Adds delta to the rectangles spanning slices [first, last).
    void add(int first, int last, int delta) { add(1, 0, int(m_edges.size()) - 1, first, last, delta); }
    qint64 covered() const { return m_covered[1]; }

private:
    void add(size_t node, int low, int high, int first, int last, int delta)
    {
        if (last <= low || high <= first)
            return;
        if (first <= low && high <= last) {
            m_spanning[node] += delta;
        } else {
            const int middle = (low + high) / 2;
            add(2 * node, low, middle, first, last, delta);
            add(2 * node + 1, middle, high, first, last, delta);
        }
        if (m_spanning[node] > 0)
            m_covered[node] = m_edges[size_t(high)] - m_edges[size_t(low)];
        else if (high - low == 1)
            m_covered[node] = 0;
        else
            m_covered[node] = m_covered[2 * node] + m_covered[2 * node + 1];
    }

    const std::vector<int>& m_edges;
    std::vector<int> m_spanning;
    std::vector<qint64> m_covered;
};

} // namespace

qint64 RectangleUnion::area(const std::vector<BinRect>& rectangles)
{
    std::vector<int> edges;
    edges.reserve(2 * rectangles.size());
    for (const BinRect& rect : rectangles) {
        if (rect.width > 0 && rect.height > 0) {
            edges.push_back(rect.y);
            edges.push_back(rect.y + rect.height);
        }
    }
    if (edges.empty())
        return 0;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const auto slice = [&edges](int y) {
        return int(std::lower_bound(edges.cbegin(), edges.cend(), y) - edges.cbegin());
    };

    // A rectangle enters the sweep at its left side and leaves at its right.
    struct Event
    {
        int x;
        int delta;
        int first;
        int last;
    };
    std::vector<Event> events;
    events.reserve(2 * rectangles.size());
    for (const BinRect& rect : rectangles) {
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        const int first = slice(rect.y);
        const int last = slice(rect.y + rect.height);
        events.push_back(Event{rect.x, 1, first, last});
        events.push_back(Event{rect.x + rect.width, -1, first, last});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.x < b.x; });

    CoverTree tree(edges);
    qint64 area = 0;
    int sweptTo = events.front().x;
    for (const Event& event : events) {
        area += tree.covered() * (event.x - sweptTo);
        sweptTo = event.x;
        tree.add(event.first, event.last, event.delta);
    }
    return area;
}
