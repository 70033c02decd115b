#include "ContactEdgeIndex.h"

#include <algorithm>

void ContactEdgeIndex::reset(int extent)
{
    std::vector<Slot>().swap(m_slots);
    m_extent = std::max(0, extent);
}

void ContactEdgeIndex::add(int coordinate, int from, int to)
{
    if (coordinate < 0)
        return;
    if (size_t(coordinate) >= m_slots.size())
        m_slots.resize(size_t(std::max(coordinate, m_extent)) + 1);
    Slot& slot = m_slots[size_t(coordinate)];
    if (slot.count++ == 0)
        slot.first = Interval{from, to};
    else
        slot.more.push_back(Interval{from, to});
}

int ContactEdgeIndex::overlap(const Interval& edge, int from, int to)
{
    if (edge.to < from || to < edge.from)
        return 0;
    return std::min(edge.to, to) - std::max(edge.from, from);
}

int ContactEdgeIndex::coveredLength(int coordinate, int from, int to) const
{
    if (coordinate < 0 || size_t(coordinate) >= m_slots.size())
        return 0;
    const Slot& slot = m_slots[size_t(coordinate)];
    if (slot.count == 0)
        return 0;
    int length = overlap(slot.first, from, to);
    for (const Interval& edge : slot.more)
        length += overlap(edge, from, to);
    return length;
}
