/*
 * Shows one image over a checkerboard of the same size and can write it to another file. Loading
 * replaces the image, its pixmap, the checkerboard's rectangle and the scene area together, so
 * they stay in step. m_scale holds the zoom last set from outside or by a finished pinch; while
 * two fingers are moving, only the view's transform and the reported zoom change.
 */
#include "ImagePreview.h"
#include "CheckerboardTile.h"

#include "app/application/AtlasmithApplication.h"
#include "exporters/textures/StagedTextureFile.h"
#include "imagelib/ImageLoader.h"

#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QLineF>
#include <QTouchEvent>
#include <QtMath>

using QtUniversalImageLoader::ImageLoader;
using QtUniversalImageLoader::ImageLoaderPlugin;

namespace {

// Pixels left free per direction in total, not on each side.
const int FitMargin = 10;
const double MinimumScale = 0.1;
const double MaximumScale = 50.0;

bool isTouchEvent(const QEvent* event)
{
    return event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate
        || event->type() == QEvent::TouchEnd;
}

} // namespace

ImagePreview::ImagePreview(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setBackgroundBrush(QColor(196, 196, 196));
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setScene(m_scene);
    // Added before the pixmap, because scene items of equal depth are drawn in the order they were
    // added. The size only serves until the first image is loaded.
    m_checkerboard = m_scene->addRect(0, 0, 1024, 1024, Qt::NoPen);
    syncGridColors();
    m_imageItem = m_scene->addPixmap(QPixmap());
    if (AtlasmithApplication* application = AtlasmithApplication::instance())
        connect(application, &AtlasmithApplication::syncSettings, this, &ImagePreview::syncGridColors);
}

bool ImagePreview::loadImage(const QString& fileName)
{
    // A failed load gives a null image, which empties the pixmap, the rectangle and the scene area
    // below; the earlier image is not kept.
    m_image = ImageLoader::instance()->load(fileName);
    m_imageItem->setPixmap(QPixmap::fromImage(m_image));
    const QRectF imageRect(QPointF(0, 0), m_image.size());
    m_checkerboard->setRect(imageRect);
    m_scene->setSceneRect(imageRect);
    return !m_image.isNull();
}

bool ImagePreview::saveImage(const QString& fileName, QString* errorMessage) const
{
    auto fail = [errorMessage](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    if (m_image.isNull())
        return fail(tr("There is no image to save."));
    ImageLoaderPlugin* writer = ImageLoader::instance()->pluginForFile(fileName, false, true);
    if (!writer || !writer->canWrite())
        return fail(tr("Images can't be written as %1.").arg(QFileInfo(fileName).fileName()));
    // The encoder writes to the name the staged file gives, and commit() is reached only after a
    // successful encode.
    StagedTextureFile file(fileName);
    if (file.fileName().isEmpty() || !writer->save(file.fileName(), m_image, {}))
        return fail(tr("The image could not be encoded as %1.").arg(QFileInfo(fileName).fileName()));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QRectF ImagePreview::checkerboardRect() const
{
    return m_checkerboard->rect();
}

QBrush ImagePreview::checkerboardBrush() const
{
    return m_checkerboard->brush();
}

void ImagePreview::zoomTo(double value)
{
    // Sends no scaleFactorChanged: the zoom bar that calls this knows the value already.
    m_scale = value;
    setTransform(QTransform::fromScale(value, value));
}

void ImagePreview::syncGridColors()
{
    m_checkerboard->setBrush(QBrush(CheckerboardTile::fromPreferences()));
}

double ImagePreview::fitFactor(const QSize& viewSize, const QSize& imageSize)
{
    if (viewSize.width() < 1 || viewSize.height() < 1 || imageSize.width() < 1
        || imageSize.height() < 1)
        return 1.0;
    // The tighter direction decides: an 810 x 610 view and a 400 x 600 image give min(800 / 400,
    // 600 / 600) = 1.0.
    return qMin(double(viewSize.width() - FitMargin) / imageSize.width(),
                double(viewSize.height() - FitMargin) / imageSize.height());
}

void ImagePreview::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    emit scaleFitFactorChanged(fitFactor(size(), m_image.size()));
}

double ImagePreview::dampedPinchFactor(double distanceRatio)
{
    // A ratio of 2.0 becomes 1.2 and one of 0.5 becomes 0.9, so the zoom moves by a fifth of what
    // the fingers do.
    if (distanceRatio > 1.0)
        return 1.0 + (distanceRatio - 1.0) / 5.0;
    return 1.0 - (1.0 - distanceRatio) / 5.0;
}

double ImagePreview::pinchZoom(double distanceRatio, double startScale)
{
    // Rounded to whole percent: a ratio of 1.33 at zoom 1.0 gives 106.6, then 107, so 1.07.
    const double percent = qFloor(dampedPinchFactor(distanceRatio) * startScale * 100.0 + 0.5);
    return qBound(MinimumScale, percent / 100.0, MaximumScale);
}

void ImagePreview::showZoomPercent(double zoom)
{
    // Leaves m_scale alone: it has to stay the starting zoom during a pinch, or each update would
    // multiply the ratio onto the last one.
    setTransform(QTransform::fromScale(zoom, zoom));
    emit scaleFactorChanged(zoom);
}

bool ImagePreview::viewportEvent(QEvent* event)
{
    if (!isTouchEvent(event))
        return QGraphicsView::viewportEvent(event);
    const QList<QTouchEvent::TouchPoint> points = static_cast<QTouchEvent*>(event)->touchPoints();
    // Accepted though unused, since Qt sends no further touch events after a refused TouchBegin
    // and the second finger would go unseen.
    if (points.size() != 2)
        return true;
    const QTouchEvent::TouchPoint& first = points.first();
    const QTouchEvent::TouchPoint& last = points.last();
    const double startDistance = QLineF(first.startPos(), last.startPos()).length();
    if (startDistance <= 0.0)
        return true; // two fingers put down on one spot give no ratio yet
    double ratio = QLineF(first.pos(), last.pos()).length() / startDistance;

    const bool released = static_cast<QTouchEvent*>(event)->touchPointStates()
                          & Qt::TouchPointReleased;
    if (released) {
        // The pinch ends when either finger lifts, and its result becomes the next starting zoom.
        // The ratio then goes back to 1.0 so that it is not applied twice: 1.0 pinched by 2.0
        // shows 1.2, not 1.44.
        m_scale = qBound(MinimumScale, m_scale * dampedPinchFactor(ratio), MaximumScale);
        ratio = 1.0;
    }
    showZoomPercent(pinchZoom(ratio, m_scale));
    return true;
}
