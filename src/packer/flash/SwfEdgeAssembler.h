#pragma once

#include "SwfEdge.h"

#include <QHash>
#include <QPainterPath>
#include <QPair>
#include <QVector>

// Collects the edges of one style group of a shape and joins them into paths. Each edge
// names the fill on its two sides (fill0 and fill1, 0 for none) and its line style; the
// edges of one fill, those with that fill on their left side turned round, form the closed
// outlines of the area it covers, in whatever order the shape listed them.
class SwfEdgeAssembler
{
public:
    void addEdge(int fill0, int fill1, int line, const SwfEdge& edge);

    // Closed outline of the fill style with the given 1-based index (empty when unused).
    QPainterPath fillPath(int fill, Qt::FillRule rule) const;
    // The edges drawn with the given 1-based line style, in shape order.
    QPainterPath linePath(int line) const;

    QList<int> usedFills() const;
    QList<int> usedLines() const;

private:
    QHash<int, QVector<SwfEdge>> m_fillEdges;
    QHash<int, QPainterPath> m_linePaths;
};
