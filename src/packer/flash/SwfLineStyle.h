#pragma once

#include "SwfFillStyle.h"

#include <QColor>
#include <QVector>

class SwfStream;

// One line style of a shape. DefineShape4 styles may fill the stroke like an area.
struct SwfLineStyle
{
    // Stroke width in twips; 0 draws a hairline.
    int width = 0;
    QColor color;
    bool hasFill = false;
    SwfFillStyle fill;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 3.0;

    static SwfLineStyle read(SwfStream& stream, int shapeVersion);
    static QVector<SwfLineStyle> readArray(SwfStream& stream, int shapeVersion);

private:
    void readExtended(SwfStream& stream);
};
