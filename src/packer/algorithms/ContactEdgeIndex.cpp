/*
 * Measures how much of a rectangle's side touches edges already placed. add() files an edge as an
 * interval under its coordinate; the two queries then read only the list at one coordinate.
 */
#include "ContactEdgeIndex.h"

#include <algorithm>

void ContactEdgeIndex::reset(int extent)
{
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<std::vector<Interval>>().swap(m_edges);
    m_extent = std::max(0, extent);
}

void ContactEdgeIndex::add(int coordinate, int from, int to)
{
    if (coordinate < 0)
        return;
    // The first edge makes room for the whole extent, so with extent 512 an edge at 40 creates 513
    // lists. A coordinate beyond the extent still grows the index.
    if (size_t(coordinate) >= m_edges.size())
        m_edges.resize(size_t(std::max(coordinate, m_extent)) + 1);
    m_edges[size_t(coordinate)].push_back(Interval{from, to});
}

int ContactEdgeIndex::coveredLength(int coordinate, int from, int to) const
{
    if (coordinate < 0 || size_t(coordinate) >= m_edges.size())
        return 0;
    int length = 0;
    for (const Interval& edge : m_edges[size_t(coordinate)]) {
        // Edges that only meet the range at an end get through and add 0. One that runs backwards,
        // such as from 5 to 3, adds -2.
        if (edge.to < from || to < edge.from)
            continue;
        length += std::min(edge.to, to) - std::max(edge.from, from);
    }
    return length;
}

void ContactEdgeIndex::collectPieces(int coordinate, int from, int to, std::vector<Piece>& pieces) const
{
    pieces.clear();
    if (coordinate < 0 || size_t(coordinate) >= m_edges.size())
        return;
    for (const Interval& edge : m_edges[size_t(coordinate)]) {
        if (edge.to <= from || to <= edge.from)
            continue;
        // An edge from 10 to 30 against a side from 20 to 50 becomes the piece 0 to 10.
        pieces.push_back(Piece{std::max(edge.from, from) - from, std::min(edge.to, to) - from});
    }
}
