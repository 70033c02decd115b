/*
 * Walks a display list and paints its objects, going into nested lists with the matrix, colour
 * transform and clips gathered so far. Masks are not painted; they become paths in device
 * coordinates that clip the objects after them up to their clip depth. Shapes are painted layer by
 * layer with brushes built from their styles. Once the deadline is seen to have passed, a flag
 * stays set and the lists being walked return early.
 */
#include "SwfRenderer.h"

#include "SwfDictionary.h"
#include "SwfDisplayList.h"
#include "SwfShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

// Movies may scale by large factors at every nesting level; beyond this a transform is
// taken as broken and its object is not drawn.
constexpr double largestCoefficient = 1e9;

// The finite test is needed besides the limit: a NaN compares false with any limit and would
// otherwise pass.
bool isUsable(const QTransform& transform)
{
    const double values[] = {transform.m11(), transform.m12(), transform.m21(), transform.m22(),
                             transform.dx(), transform.dy()};
    for (double value : values) {
        if (!std::isfinite(value) || std::fabs(value) > largestCoefficient)
            return false;
    }
    return true;
}

// Brush transforms must be invertible.
bool isInvertible(const QTransform& transform)
{
    return isUsable(transform) && std::fabs(transform.determinant()) > 1e-12;
}

// The gradient is laid out around the origin, from -half to half; the style's matrix, set later on
// the brush, moves it into the shape. A focal point of 0.5 puts the focus halfway along the radius
// on the x axis. The caller owns the result.
QGradient* newGradient(const SwfFillStyle& style)
{
    const double half = SwfFillStyle::gradientHalfSize;
    if (style.type == SwfFillStyle::LinearGradient)
        return new QLinearGradient(-half, 0.0, half, 0.0);
    return new QRadialGradient(QPointF(0.0, 0.0), half, QPointF(style.focalPoint * half, 0.0));
}

} // namespace

SwfRenderer::SwfRenderer(const SwfDictionary& dictionary, QPainter* painter, QDeadlineTimer deadline)
    : m_dictionary(dictionary)
    , m_painter(painter)
    , m_deadline(deadline)
{
}

void SwfRenderer::render(const SwfDisplayList& list, const QTransform& toDevice)
{
    // Drawing changes the transform, the clipping and the render hints; the matching restore()
    // gives the painter back as it was.
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing);
    renderList(list, toDevice, SwfColorTransform(), QVector<QPainterPath>());
    m_painter->restore();
}

bool SwfRenderer::checkDeadline()
{
    if (!m_timedOut && m_deadline.hasExpired())
        m_timedOut = true;
    return !m_timedOut;
}

void SwfRenderer::renderList(const SwfDisplayList& list, const QTransform& toDevice,
                             const SwfColorTransform& colors, const QVector<QPainterPath>& clips)
{
    // Working on a copy ends this list's masks with the list. Since clipEnds counts only masks
    // added here, clips inherited from the caller are not popped below.
    QVector<QPainterPath> activeClips = clips;
    QVector<int> clipEnds; // the clip depth of each mask of this list in activeClips
    for (const auto& entry : list.objects()) {
        if (!checkDeadline())
            return;
        const int depth = entry.first;
        const SwfDisplayObject& object = *entry.second;
        // The comparison is strict: a single mask with clip depth 5 still clips the object at
        // depth 5 and is dropped on reaching depth 6. This relies on objects coming in rising
        // depth order.
        while (!clipEnds.isEmpty() && clipEnds.last() < depth) {
            clipEnds.removeLast();
            activeClips.removeLast();
        }
        // Qt applies the left factor first, so the object's own matrix acts before the one of the
        // list around it.
        const QTransform objectToDevice = object.matrix * toDevice;
        if (!isUsable(objectToDevice))
            continue;
        // This comes before the visibility test, so a mask clips whether or not it is marked
        // visible.
        if (object.clipDepth > 0) {
            clipEnds.append(object.clipDepth);
            activeClips.append(maskArea(object, objectToDevice));
            continue;
        }
        if (object.visible)
            renderObject(object, objectToDevice, colors.after(object.colorTransform), activeClips);
    }
}

void SwfRenderer::renderObject(const SwfDisplayObject& object, const QTransform& toDevice,
                               const SwfColorTransform& colors, const QVector<QPainterPath>& clips)
{
    if (object.children) {
        renderList(*object.children, toDevice, colors, clips);
        return;
    }
    const SwfShape* shape = m_dictionary.shape(object.characterId);
    if (!shape)
        return;
    // The clips must be set before the transform, because setClips() resets the transform to
    // identity.
    setClips(clips);
    m_painter->setWorldTransform(toDevice);
    renderShape(*shape, colors);
}

void SwfRenderer::setClips(const QVector<QPainterPath>& clips)
{
    // Mask paths are already in device coordinates, and the painter would map them a second time
    // through the transform in force.
    m_painter->setWorldTransform(QTransform());
    // Without this, an object with no masks would keep the clip of the object drawn before it.
    m_painter->setClipping(false);
    for (int i = 0; i < clips.size(); ++i)
        m_painter->setClipPath(clips.at(i), i == 0 ? Qt::ReplaceClip : Qt::IntersectClip);
}

void SwfRenderer::renderShape(const SwfShape& shape, const SwfColorTransform& colors)
{
    for (const SwfShape::Layer& layer : shape.layers()) {
        for (const auto& fill : layer.fills)
            fillPath(fill.first, fill.second, colors);
        for (const auto& line : layer.lines)
            strokePath(line.first, line.second, colors);
    }
}

void SwfRenderer::fillPath(const QPainterPath& path, const SwfFillStyle& style, const SwfColorTransform& colors)
{
    // A texture brush would repeat the image, so a bitmap that must not repeat is drawn once,
    // clipped to the path.
    if (style.isClippedBitmap()) {
        drawClippedBitmap(path, style, colors);
        return;
    }
    const QBrush fill = brush(style, colors);
    if (fill.style() == Qt::NoBrush)
        return;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, style.isSmoothedBitmap());
    m_painter->fillPath(path, fill);
}

void SwfRenderer::strokePath(const QPainterPath& path, const SwfLineStyle& style, const SwfColorTransform& colors)
{
    // A plain line colour is wrapped in a fill style so that brush() serves both kinds of line.
    SwfFillStyle solid;
    solid.color = style.color;
    const QBrush stroke = brush(style.hasFill ? style.fill : solid, colors);
    if (stroke.style() == Qt::NoBrush)
        return;
    QPen pen(stroke, style.width, Qt::SolidLine, style.cap, style.join);
    pen.setMiterLimit(style.miterLimit);
    // A cosmetic pen ignores the transform, so a line of width 0 stays one pixel wide at every
    // scale.
    if (style.width == 0) {
        pen.setWidth(1);
        pen.setCosmetic(true);
    }
    m_painter->strokePath(path, pen);
}

void SwfRenderer::drawClippedBitmap(const QPainterPath& path, const SwfFillStyle& style, const SwfColorTransform& colors)
{
    const QImage image = bitmap(style, colors);
    if (image.isNull() || !isInvertible(style.matrix))
        return;
    m_painter->save();
    // The path is in shape coordinates, so it must become the clip before the bitmap's matrix is
    // added to the transform. The intersection keeps the masks in force, and restore() undoes both
    // for the next path.
    m_painter->setClipPath(path, Qt::IntersectClip);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, style.isSmoothedBitmap());
    m_painter->setWorldTransform(style.matrix, true);
    m_painter->drawImage(0, 0, image);
    m_painter->restore();
}

QImage SwfRenderer::bitmap(const SwfFillStyle& style, const SwfColorTransform& colors) const
{
    const QImage image = m_dictionary.bitmap(style.bitmapId);
    if (image.isNull() || colors.isIdentity())
        return image;
    return colors.apply(image);
}

// A matrix that cannot be inverted, a missing bitmap or an empty stop list gives a default QBrush,
// whose style is Qt::NoBrush; fillPath() and strokePath() test for that. Solid colours return
// before the matrix test, as they do not use the matrix.
QBrush SwfRenderer::brush(const SwfFillStyle& style, const SwfColorTransform& colors) const
{
    if (style.type == SwfFillStyle::Solid)
        return QBrush(colors.apply(style.color));
    if (!isInvertible(style.matrix))
        return QBrush();
    if (style.isBitmap()) {
        const QImage image = bitmap(style, colors);
        if (image.isNull())
            return QBrush();
        QBrush texture(image);
        texture.setTransform(style.matrix);
        return texture;
    }
    if (style.stops.isEmpty())
        return QBrush();
    QScopedPointer<QGradient> gradient(newGradient(style));
    for (const QGradientStop& stop : style.stops)
        gradient->setColorAt(stop.first, colors.apply(stop.second));
    gradient->setSpread(style.spread);
    // QBrush keeps its own copy of the gradient, so the scoped pointer may free this one on
    // return.
    QBrush result(*gradient);
    result.setTransform(style.matrix);
    return result;
}

QPainterPath SwfRenderer::maskArea(const SwfDisplayObject& object, const QTransform& toDevice) const
{
    QPainterPath area;
    // With the odd-even rule, the overlap of two children would fall outside the mask.
    area.setFillRule(Qt::WindingFill);
    if (object.children) {
        for (const auto& entry : object.children->objects()) {
            const SwfDisplayObject& child = *entry.second;
            const QTransform childToDevice = child.matrix * toDevice;
            if (isUsable(childToDevice))
                area.addPath(maskArea(child, childToDevice));
        }
        return area;
    }
    if (const SwfShape* shape = m_dictionary.shape(object.characterId))
        area.addPath(toDevice.map(shape->filledArea()));
    return area;
}
