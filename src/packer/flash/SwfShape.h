#pragma once

#include "SwfFillStyle.h"
#include "SwfLineStyle.h"

#include <QPainterPath>
#include <QPair>
#include <QVector>

class SwfStream;

// A shape character ready to draw: its outlines in twips, grouped as the shape grouped its
// styles. Each layer draws its fills, then its lines, over the layers before it.
class SwfShape
{
public:
    struct Layer
    {
        QVector<QPair<QPainterPath, SwfFillStyle>> fills;
        QVector<QPair<QPainterPath, SwfLineStyle>> lines;
    };

    // Reads the body of a DefineShape tag of the given version (1 to 4) after the character
    // id. False when the records do not fit the tag.
    static bool read(SwfStream& stream, int version, SwfShape* shape);

    const QVector<Layer>& layers() const { return m_layers; }
    // The area covered by all fills, as a clipping mask uses it.
    QPainterPath filledArea() const;

private:
    bool readRecords(SwfStream& stream, int version);

    QVector<Layer> m_layers;
    Qt::FillRule m_fillRule = Qt::OddEvenFill;
};
