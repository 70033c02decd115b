#pragma once

#include "SwfColorTransform.h"

#include <QBrush>
#include <QDeadlineTimer>
#include <QPainterPath>
#include <QTransform>
#include <QVector>

class QPainter;
class SwfDictionary;
class SwfDisplayList;
class SwfDisplayObject;
class SwfShape;
struct SwfFillStyle;
struct SwfLineStyle;

// Draws a display list with a painter: shapes with their fills and lines, sprite
// instances with their own display lists, colour transforms and clipping masks. Drawing
// stops when the deadline passes.
class SwfRenderer
{
public:
    SwfRenderer(const SwfDictionary& dictionary, QPainter* painter,
                QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // toDevice maps the list's coordinates (twips) to the painter's device.
    void render(const SwfDisplayList& list, const QTransform& toDevice);
    bool timedOut() const { return m_timedOut; }

private:
    void renderList(const SwfDisplayList& list, const QTransform& toDevice,
                    const SwfColorTransform& colors, const QVector<QPainterPath>& clips);
    void renderObject(const SwfDisplayObject& object, const QTransform& toDevice,
                      const SwfColorTransform& colors, const QVector<QPainterPath>& clips);
    void renderShape(const SwfShape& shape, const SwfColorTransform& colors);
    void fillPath(const QPainterPath& path, const SwfFillStyle& style, const SwfColorTransform& colors);
    void strokePath(const QPainterPath& path, const SwfLineStyle& style, const SwfColorTransform& colors);
    void drawClippedBitmap(const QPainterPath& path, const SwfFillStyle& style, const SwfColorTransform& colors);
    // The brush of a colour or gradient fill, or of a repeating bitmap; Qt::NoBrush when
    // there is nothing to draw.
    QBrush brush(const SwfFillStyle& style, const SwfColorTransform& colors) const;
    QImage bitmap(const SwfFillStyle& style, const SwfColorTransform& colors) const;
    // The area a mask object covers, in device coordinates.
    QPainterPath maskArea(const SwfDisplayObject& object, const QTransform& toDevice) const;
    void setClips(const QVector<QPainterPath>& clips);
    bool checkDeadline();

    const SwfDictionary& m_dictionary;
    QPainter* m_painter;
    QDeadlineTimer m_deadline;
    bool m_timedOut = false;
};
