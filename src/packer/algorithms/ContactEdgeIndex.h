#pragma once

#include <algorithm>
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

    // The edges at a coordinate that overlap [from, to], clipped to it and measured from
    // `from`: what a side starting at `from` has covered over any length follows.
    struct Piece
    {
        int from;
        int to;
    };
    void collectPieces(int coordinate, int from, int to, std::vector<Piece>& pieces) const;
    // The length of [0, length] that the pieces cover.
    static int coveredOf(const std::vector<Piece>& pieces, int length)
    {
        int covered = 0;
        for (const Piece& piece : pieces)
            covered += std::max(0, std::min(piece.to, length) - piece.from);
        return covered;
    }

private:
    struct Interval
    {
        int from;
        int to;
    };
    std::vector<std::vector<Interval>> m_edges;
    int m_extent = 0;
};
