/*
 * Reads bit-packed shape records into layers of filled and stroked paths. A record is either an
 * edge, stored in the current style group under the fills and line in force, or a style change,
 * which can move the pen, select styles or start a new group. A group becomes one layer when new
 * styles replace it or when the records end. Style indices count from 1, and 0 means no style.
 */
#include "SwfShape.h"

#include "SwfEdgeAssembler.h"
#include "SwfStream.h"

namespace {

enum StyleChange {
    MoveTo = 0x01,
    NewFill0 = 0x02,
    NewFill1 = 0x04,
    NewLine = 0x08,
    NewStyles = 0x10,
};

// The fill styles and line styles in force and the edges drawn with them.
struct StyleGroup
{
    QVector<SwfFillStyle> fills;
    QVector<SwfLineStyle> lines;
    // Widths in bits of the fill and line indices in style change records. They are read along
    // with the styles, so a new group brings its own.
    int fillBits = 0;
    int lineBits = 0;
    SwfEdgeAssembler edges;

    void readStyles(SwfStream& stream, int version)
    {
        fills = SwfFillStyle::readArray(stream, version);
        lines = SwfLineStyle::readArray(stream, version);
        fillBits = int(stream.bits(4));
        lineBits = int(stream.bits(4));
    }

    // An index past the array becomes 0, so toLayer() does not look beyond its end: with 3 fills,
    // index 3 stays and index 4 becomes 0.
    int fillOrNone(quint32 index) const { return index <= quint32(fills.size()) ? int(index) : 0; }
    int lineOrNone(quint32 index) const { return index <= quint32(lines.size()) ? int(index) : 0; }

    SwfShape::Layer toLayer(Qt::FillRule rule) const
    {
        SwfShape::Layer layer;
        const QList<int> usedFills = edges.usedFills();
        for (int fill : usedFills)
            layer.fills.append(qMakePair(edges.fillPath(fill, rule), fills.at(fill - 1)));
        const QList<int> usedLines = edges.usedLines();
        for (int line : usedLines)
            layer.lines.append(qMakePair(edges.linePath(line), lines.at(line - 1)));
        return layer;
    }
};

SwfEdge readEdge(SwfStream& stream, const SwfPoint& from)
{
    SwfEdge edge;
    edge.from = from;
    const bool straight = stream.bits(1);
    // The stored width is two less than the real one: a stored 3 means 5 bits per value.
    const int count = int(stream.bits(4)) + 2;
    if (straight) {
        qint64 dx = 0;
        qint64 dy = 0;
        // A set bit means both deltas follow. Only when it is clear is a second bit read, which
        // picks a vertical (1) or horizontal (0) line.
        if (stream.bits(1)) {
            dx = stream.signedBits(count);
            dy = stream.signedBits(count);
        } else if (stream.bits(1)) {
            dy = stream.signedBits(count);
        } else {
            dx = stream.signedBits(count);
        }
        edge.to = {from.x + dx, from.y + dy};
    } else {
        const qint64 controlX = stream.signedBits(count);
        const qint64 controlY = stream.signedBits(count);
        const qint64 anchorX = stream.signedBits(count);
        const qint64 anchorY = stream.signedBits(count);
        // The control point is relative to the start, the anchor to the control point. From (0,
        // 0), deltas (10, 0) and (5, 5) end the curve at (15, 5).
        edge.control = {from.x + controlX, from.y + controlY};
        edge.to = {edge.control.x + anchorX, edge.control.y + anchorY};
        edge.curved = true;
    }
    return edge;
}

} // namespace

bool SwfShape::read(SwfStream& stream, int version, SwfShape* shape)
{
    // The bounds are not kept, but must be read to reach what follows them.
    stream.rect(); // bounds
    if (version >= 4) {
        stream.rect(); // edge bounds
        const quint8 flags = stream.u8();
        shape->m_fillRule = (flags & 0x04) ? Qt::WindingFill : Qt::OddEvenFill;
    }
    return shape->readRecords(stream, version);
}

bool SwfShape::readRecords(SwfStream& stream, int version)
{
    StyleGroup group;
    group.readStyles(stream, version);
    SwfPoint position;
    int fill0 = 0;
    int fill1 = 0;
    int line = 0;
    while (!stream.failed()) {
        if (stream.bits(1)) {
            const SwfEdge edge = readEdge(stream, position);
            // Bits missing at the end read as 0, so an edge cut short is dropped instead of being
            // stored with wrong coordinates.
            if (stream.failed())
                break;
            group.edges.addEdge(fill0, fill1, line, edge);
            position = edge.to;
            continue;
        }
        const quint32 flags = stream.bits(5);
        if (flags == 0)
            break;
        if (flags & MoveTo) {
            const int count = int(stream.bits(5));
            // Unlike edge deltas, a move gives a position from the shape's origin, not from the
            // pen.
            position.x = stream.signedBits(count);
            position.y = stream.signedBits(count);
        }
        // Indices are stored ahead of any new styles, so they are read with the old group's
        // widths. Without its flag, an index takes no bits and keeps its value.
        quint32 fill0Index = (flags & NewFill0) ? stream.bits(group.fillBits) : quint32(fill0);
        quint32 fill1Index = (flags & NewFill1) ? stream.bits(group.fillBits) : quint32(fill1);
        quint32 lineIndex = (flags & NewLine) ? stream.bits(group.lineBits) : quint32(line);
        if ((flags & NewStyles) && version >= 2) {
            // Indices given in this record already refer to the new styles; others lapse.
            m_layers.append(group.toLayer(m_fillRule));
            group = StyleGroup();
            group.readStyles(stream, version);
            fill0Index = (flags & NewFill0) ? fill0Index : 0;
            fill1Index = (flags & NewFill1) ? fill1Index : 0;
            lineIndex = (flags & NewLine) ? lineIndex : 0;
        }
        fill0 = group.fillOrNone(fill0Index);
        fill1 = group.fillOrNone(fill1Index);
        line = group.lineOrNone(lineIndex);
    }
    // Layers of earlier groups may already be in the shape at this point, so a caller must not use
    // it after false.
    if (stream.failed())
        return false;
    m_layers.append(group.toLayer(m_fillRule));
    return true;
}

QPainterPath SwfShape::filledArea() const
{
    // Every outline keeps its fill on the same side, so with the winding rule the outlines
    // of all fills together cover their union.
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const Layer& layer : m_layers) {
        for (const auto& fill : layer.fills)
            area.addPath(fill.first);
    }
    return area;
}
