#pragma once

#include <QPointF>
#include <QtGlobal>

// A point of a shape in twips; shapes keep exact integer coordinates so that edge ends can
// be matched exactly.
struct SwfPoint
{
    qint64 x = 0;
    qint64 y = 0;

    bool operator==(const SwfPoint& other) const { return x == other.x && y == other.y; }
    QPointF toPointF() const { return QPointF(double(x), double(y)); }
};

uint qHash(const SwfPoint& point, uint seed = 0);

// One straight or quadratic edge.
struct SwfEdge
{
    SwfPoint from;
    SwfPoint control;
    SwfPoint to;
    bool curved = false;

    SwfEdge reversed() const;
};
