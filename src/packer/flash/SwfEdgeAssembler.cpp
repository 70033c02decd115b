/*
 * Sorts edges by fill and line style, then chains the edges of a fill into outlines. Line paths
 * grow as edges arrive, while fillPath() does its matching on demand and leaves the stored edges
 * unchanged.
 */
#include "SwfEdgeAssembler.h"

#include <QSet>

#include <algorithm>

namespace {

void appendEdge(QPainterPath& path, const SwfEdge& edge)
{
    if (edge.curved)
        path.quadTo(edge.control.toPointF(), edge.to.toPointF());
    else
        path.lineTo(edge.to.toPointF());
}

QList<int> sortedKeys(QList<int> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

void SwfEdgeAssembler::addEdge(int fill0, int fill1, int line, const SwfEdge& edge)
{
    if (fill1 > 0)
        m_fillEdges[fill1].append(edge);
    // An edge with the same fill on both sides is stored just once, in its given direction.
    if (fill0 > 0 && fill0 != fill1)
        m_fillEdges[fill0].append(edge.reversed());
    if (line > 0) {
        QPainterPath& path = m_linePaths[line];
        // Only a gap starts a new subpath, so touching edges stay connected and get a proper join.
        if (path.elementCount() == 0 || path.currentPosition() != edge.from.toPointF())
            path.moveTo(edge.from.toPointF());
        appendEdge(path, edge);
    }
}

QPainterPath SwfEdgeAssembler::fillPath(int fill, Qt::FillRule rule) const
{
    QPainterPath path;
    path.setFillRule(rule);
    const QVector<SwfEdge> edges = m_fillEdges.value(fill);
    QHash<SwfPoint, QVector<int>> edgesFrom;
    // Filled from the back so that taking the last entry yields the earliest edge: edges 2, 5 and
    // 7 are stored as 7, 5, 2.
    for (int i = edges.size() - 1; i >= 0; --i)
        edgesFrom[edges.at(i).from].append(i);

    QVector<bool> used(edges.size(), false);
    for (int first = 0; first < edges.size(); ++first) {
        if (used.at(first))
            continue;
        const SwfPoint start = edges.at(first).from;
        path.moveTo(start.toPointF());
        int current = first;
        while (current >= 0) {
            used[current] = true;
            const SwfEdge& edge = edges.at(current);
            appendEdge(path, edge);
            current = -1;
            if (edge.to == start)
                break;
            QVector<int>& candidates = edgesFrom[edge.to];
            // The first edge of an outline is marked used without leaving its list, so stale
            // entries are dropped here.
            while (!candidates.isEmpty() && used.at(candidates.last()))
                candidates.removeLast();
            if (!candidates.isEmpty())
                current = candidates.takeLast();
        }
        path.closeSubpath();
    }
    return path;
}

QPainterPath SwfEdgeAssembler::linePath(int line) const
{
    return m_linePaths.value(line);
}

QList<int> SwfEdgeAssembler::usedFills() const
{
    return sortedKeys(m_fillEdges.keys());
}

QList<int> SwfEdgeAssembler::usedLines() const
{
    return sortedKeys(m_linePaths.keys());
}
