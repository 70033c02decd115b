#pragma once

#include <vector>

// The edges of placed rectangles along one side (say, every left edge), indexed densely
// by their coordinate: for each coordinate the intervals the edges cover on the other
// axis. Edges on one side of non-overlapping rectangles never overlap at one coordinate.
class ContactEdgeIndex
{
public:
    // Coordinates run from 0 to extent inclusive. Takes no memory until the first edge.
    void reset(int extent);
    void add(int coordinate, int from, int to);
    // Total length of [from, to] covered by edges at coordinate.
    int coveredLength(int coordinate, int from, int to) const;

private:
    struct Interval
    {
        int from;
        int to;
    };
    std::vector<std::vector<Interval>> m_edges;
    int m_extent = 0;
};
