#pragma once

#include <QGraphicsView>
#include <QImage>

class QGraphicsPixmapItem;
class QGraphicsRectItem;

// Shows one image at its own pixel size on a checkerboard, so that transparent areas
// show. Dragging scrolls; the zoom comes from the zoom bar or a two-finger pinch.
class ImagePreview : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ImagePreview(QWidget* parent = nullptr);

    // False, with an empty view, when the file is no image the program can read.
    bool loadImage(const QString& fileName);
    // Writes the image in the format the file name's ending selects; false, with
    // errorMessage set, when it could not be written.
    bool saveImage(const QString& fileName, QString* errorMessage = nullptr) const;

    QImage image() const { return m_image; }
    double scale() const { return m_scale; }
    QRectF checkerboardRect() const;
    QBrush checkerboardBrush() const;

    // The zoom that fits an image of imageSize into a view of viewSize with a margin;
    // 1.0 when either is empty.
    static double fitFactor(const QSize& viewSize, const QSize& imageSize);
    // The zoom a two-finger pinch shows: the finger-distance ratio, damped to a fifth,
    // applied to the zoom at the start of the pinch and kept within 10 % and 5000 %.
    static double pinchZoom(double distanceRatio, double startScale);

signals:
    void scaleFactorChanged(double newFactor);
    void scaleFitFactorChanged(double factor);

public slots:
    void zoomTo(double value);
    void syncGridColors();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    static double dampedPinchFactor(double distanceRatio);
    void showZoomPercent(double zoom);

    double m_scale = 1.0;
    QImage m_image;
    QGraphicsScene* m_scene;
    QGraphicsRectItem* m_checkerboard;
    QGraphicsPixmapItem* m_imageItem;
};
