/*
 * Hashes points by both coordinates and turns edges round, keeping a curve's control point.
 */
#include "SwfEdge.h"

#include <QHash>
#include <QPair>

uint qHash(const SwfPoint& point, uint seed)
{
    return ::qHash(qMakePair(point.x, point.y), seed);
}

SwfEdge SwfEdge::reversed() const
{
    SwfEdge edge = *this;
    edge.from = to;
    edge.to = from;
    return edge;
}
