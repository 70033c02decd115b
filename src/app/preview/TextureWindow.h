#pragma once

#include "packer/results/PackedResult.h"

#include <QGraphicsView>
#include <QPixmap>

class Global;
class QItemSelectionModel;
class QLabel;
class SpriteSheetScene;

// The sheet preview of a main window: a view on the window's sheet scene that zooms by
// a uniform scale (zoom bar or pinch), pans while Space is held, removes the selected
// sprites on Delete, and shows a welcome picture with a drop hint while the sheet is empty.
class TextureWindow : public QGraphicsView
{
    Q_OBJECT

public:
    TextureWindow(Global* global, QWidget* parent = nullptr);

    void setSelectionModel(QItemSelectionModel* model);
    SpriteSheetScene* sheetScene() const;
    double zoom() const { return m_pinchFactor * m_scaleFactor; }
    // The zoom at which the whole sheet fits into the view.
    double fitFactor() const;
    QLabel* dropHint() const { return m_dropHint; }
    // True when a new view should try an OpenGL viewport: only when the preferences ask
    // for it and the previous run did not crash.
    static bool wantsOpenGL();

    void addSprites();
    void addSpriteFolder();

signals:
    void scaleFactorChanged(double newFactor);
    void scaleFitFactorChanged(double newFactor);

public slots:
    void zoomTo(double value);
    void onSheetUpdated(const PackedResult& result);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void chooseViewport();
    void placeDropHint();
    void applyZoom();
    void announceFitFactor();
    void removeSelectedSprites();
    void renderWelcomePicture(const QSize& size);

    Global* m_global;
    double m_pinchFactor = 1.0;
    double m_scaleFactor = 1.0;
    QLabel* m_dropHint;
    QPixmap m_backgroundCache;
};
