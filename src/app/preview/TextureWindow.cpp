/*
 * Shows the sheet scene, handles zooming, panning and deleting, and paints a welcome picture while
 * there is no sheet. The zoom is the product of m_scaleFactor, from which a pinch starts, and
 * m_pinchFactor; zoomTo and event change them, and applyZoom turns the product into the view's
 * transform. A new result reaches the scene first and then onSheetUpdated, which announces the
 * factor at which the sheet fits. Files chosen in the dialogs go to Global, not to the scene.
 */
#include "TextureWindow.h"

#include "app/controller/Global.h"
#include "app/tree/RemovalWarning.h"
#include "app/tree/TreeModel.h"
#include "gtools/application/GApplication.h"
#include "packer/ReadableImageExtensions.h"
#include "settings/core/GSettings.h"
#include "SpriteSheetScene.h"

#include <QDebug>
#include <QFileDialog>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPinchGesture>
#include <QRadialGradient>

namespace {

constexpr int DropHintTop = 60;
// Room kept free around the sheet when it is fitted into the view.
constexpr int FitMargin = 10;
const QColor ViewBackground(196, 196, 196, 255);

const QBrush& backgroundPattern()
{
    static const QBrush pattern(QPixmap(QStringLiteral(":/resources/background_pattern_90x90.png")));
    return pattern;
}

bool isDeleteKey(QKeyEvent* event)
{
    // Backspace counts too, since Mac keyboards send it for their delete key.
    return event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace;
}

QString lastSpritesFolder()
{
    return GSettings().value(QStringLiteral("lastSpritesFolder")).toString();
}

} // namespace

TextureWindow::TextureWindow(Global* global, QWidget* parent)
    : QGraphicsView(parent)
    , m_global(global)
    , m_dropHint(new QLabel(this))
{
    // The scene connects to sheetUpdated in its constructor, before the view does so below. Slots
    // run in the order of their connection, so the scene has its new rectangle when onSheetUpdated
    // measures it.
    auto* scene = new SpriteSheetScene(global);
    setScene(scene);
    global->setSpriteSheetScene(scene);
    connect(global, &Global::sheetUpdated, this, &TextureWindow::onSheetUpdated);

    setBackgroundBrush(ViewBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setDragMode(RubberBandDrag);
    chooseViewport();
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);

    m_dropHint->setPixmap(QPixmap(QStringLiteral("://resources/drag-sprites-here.png")));
    m_dropHint->setWindowFlags(m_dropHint->windowFlags() | Qt::FramelessWindowHint);
    m_dropHint->setAttribute(Qt::WA_TranslucentBackground);
    // placeDropHint reads the label's size, so the label is fitted to its picture first.
    m_dropHint->adjustSize();
    m_dropHint->show();
    placeDropHint();
}

bool TextureWindow::wantsOpenGL()
{
    GApplication* application = GApplication::instance();
    if (application && application->crashDetected) {
        qDebug() << "Crash detected - running without opengl";
        return false;
    }
    return GSettings().value(QStringLiteral("enableOpenGL"), false).toBool();
}

void TextureWindow::chooseViewport()
{
    if (!wantsOpenGL())
        return;
    qDebug() << "Enabling OpenGL rendering";
    // This context is created only to see whether OpenGL works; on failure the default viewport
    // stays in place.
    QOpenGLContext probe;
    if (!probe.create()) {
        qDebug() << "Failed to init OpenGL";
        return;
    }
    setViewport(new QOpenGLWidget);
}

SpriteSheetScene* TextureWindow::sheetScene() const
{
    // The cast holds only as long as the constructor's scene is not replaced by one of another
    // type.
    return static_cast<SpriteSheetScene*>(scene());
}

void TextureWindow::setSelectionModel(QItemSelectionModel* model)
{
    sheetScene()->setSelectionModel(model);
}

void TextureWindow::zoomTo(double value)
{
    if (value <= 0.0)
        return; // no usable transform
    // Resetting the pinch factor makes zoom() equal to the given value. No signal is emitted here,
    // unlike after a pinch.
    m_scaleFactor = value;
    m_pinchFactor = 1.0;
    applyZoom();
}

void TextureWindow::applyZoom()
{
    const double factor = zoom();
    setTransform(QTransform::fromScale(factor, factor));
}

double TextureWindow::fitFactor() const
{
    const QRectF sheet = sceneRect();
    if (sheet.width() <= 0 || sheet.height() <= 0)
        return 1.0;
    // The tighter direction decides: a viewport of 810x610 and a sheet of 400x200 give min(2, 3) =
    // 2. The bounds are the same as for a pinch.
    const double factor = qMin((viewport()->width() - FitMargin) / sheet.width(),
                               (viewport()->height() - FitMargin) / sheet.height());
    return qBound(0.1, factor, 50.0);
}

void TextureWindow::announceFitFactor()
{
    emit scaleFitFactorChanged(fitFactor());
}

void TextureWindow::onSheetUpdated(const PackedResult& result)
{
    const bool empty = result.isEmpty();
    m_dropHint->setVisible(empty);
    if (empty) {
        m_scaleFactor = 1.0;
        m_pinchFactor = 1.0;
        applyZoom();
        emit scaleFactorChanged(1.0); // the zoom bar follows the view
    }
    announceFitFactor();
    viewport()->update();
}

bool TextureWindow::event(QEvent* event)
{
    if (event->type() != QEvent::Gesture)
        return QGraphicsView::event(event);
    auto* gestures = static_cast<QGestureEvent*>(event);
    if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
        // totalScaleFactor counts from the start of the gesture, so it replaces the factor; only a
        // finished pinch is multiplied into m_scaleFactor.
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
            m_pinchFactor = pinch->totalScaleFactor();
        if (pinch->state() == Qt::GestureFinished) {
            m_scaleFactor *= m_pinchFactor;
            m_pinchFactor = 1.0;
        }
        // The limits are kept by adjusting the pinch factor alone: at a scale of 40, a running
        // pinch of 2 would give 80 and is cut to 1.25, which makes 50.
        if (m_pinchFactor * m_scaleFactor < 0.1)
            m_pinchFactor = 0.1 / m_scaleFactor;
        if (m_pinchFactor * m_scaleFactor > 50.0)
            m_pinchFactor = 50.0 / m_scaleFactor;
        applyZoom();
        emit scaleFactorChanged(zoom());
    }
    return true;
}

void TextureWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // With interaction off, a drag does not reach the sprites, so panning leaves the selection
        // alone.
        setDragMode(ScrollHandDrag);
        setInteractive(false);
    }
    event->accept();
}

void TextureWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (isDeleteKey(event)) {
        removeSelectedSprites();
    } else if (event->key() == Qt::Key_Space) {
        // A held key can send repeated releases too; only the real one ends the panning.
        if (event->isAutoRepeat())
            return;
        setDragMode(RubberBandDrag);
        setInteractive(true);
    } else {
        QGraphicsView::keyReleaseEvent(event);
    }
}

void TextureWindow::removeSelectedSprites()
{
    TreeModel* model = m_global->treeModel();
    if (!model)
        return;
    // The model removes what is selected in the tree, which mirrors the selection on the sheet.
    showRemovalWarning(this, model->removeSelection(sheetScene()->selectionModel()));
}

void TextureWindow::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    placeDropHint();
    announceFitFactor();
}

void TextureWindow::placeDropHint()
{
    m_dropHint->setGeometry(width() - m_dropHint->width(), DropHintTop, m_dropHint->width(),
                            m_dropHint->height());
}

void TextureWindow::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (!m_global->lastResult().isEmpty()) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    const QSize size = viewport()->size();
    if (m_backgroundCache.size() != size)
        renderWelcomePicture(size);
    // The painter arrives with the view's transform; without the reset the picture would scroll
    // and zoom with the scene.
    painter->save();
    painter->resetTransform();
    painter->drawPixmap(0, 0, m_backgroundCache);
    painter->restore();
}

void TextureWindow::renderWelcomePicture(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    m_backgroundCache = QPixmap(size);
    m_backgroundCache.fill(Qt::white);
    QPainter painter(&m_backgroundCache);
    painter.fillRect(m_backgroundCache.rect(), backgroundPattern());

    QRadialGradient shade(QRectF(m_backgroundCache.rect()).center(), qMax(w / 2, h / 2));
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(19, 87, 128, 128));
    painter.fillRect(m_backgroundCache.rect(), shade);

    QPixmap logo(QStringLiteral(":/resources/AM-Logo.png"));
    // Leaves the hint's width free on both sides of the centred logo: a view of 1000 and a hint of
    // 200 give 560. Narrow views end at 0.
    const int maxWidth = qMax(w - 2 * m_dropHint->width() - 40, 0);
    const int maxHeight = h / 2;
    if (logo.width() > maxWidth || logo.height() > maxHeight) {
        // The box never falls below half the logo's size. A logo of 800x300 in a box of 560x200
        // becomes 533x200, while a maxWidth of 0 still gives a box 400 wide.
        const QSize box(qMax(qRound(logo.width() / 2.0), maxWidth),
                        qMax(qRound(logo.height() / 2.0), maxHeight));
        logo = logo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QRect logoArea(w / 2 - logo.width() / 2, h / 2 - logo.height() / 2, logo.width(),
                   logo.height());
    // In a narrow view the centred logo would sit under the drop hint: draw it below
    // the hint, smaller if need be, and fade it only where the two still meet.
    const QRect hintArea(w - m_dropHint->width(), DropHintTop, m_dropHint->width(),
                         m_dropHint->height());
    // With a hint 100 high in a view 400 high, the hint ends at row 159 and this area covers rows
    // 179 to 389, leaving ten free below.
    const QRect belowHint(0, hintArea.bottom() + 20, w, h - hintArea.bottom() - 30);
    constexpr int SmallestLogoHeight = 64;
    if (logoArea.intersects(hintArea) && belowHint.height() >= SmallestLogoHeight) {
        if (logo.height() > belowHint.height() || logo.width() > belowHint.width())
            logo = logo.scaled(belowHint.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        logoArea = QRect(QPoint(), logo.size());
        logoArea.moveCenter(belowHint.center());
    }
    // The opacity falls with the room left: a maxWidth of 280 and a logo 540 wide give 0.3 + 0.7 *
    // 0.5 = 0.65, and a maxWidth of 0 gives 0.3.
    if (logoArea.intersects(hintArea) && maxWidth < logo.width() + 20)
        painter.setOpacity(qMin(1.0, 0.3 + 0.7 * maxWidth / (logo.width() + 20)));
    painter.drawPixmap(logoArea.topLeft(), logo);
}

void TextureWindow::addSprites()
{
    const QMap<QString, QString> formats = readableImageExtensions();
    QStringList filters;
    QStringList patterns;
    for (auto format = formats.cbegin(); format != formats.cend(); ++format) {
        filters.append(QStringLiteral("%1 (*.%2)").arg(format.value(), format.key()));
        patterns.append(QStringLiteral("*.%1").arg(format.key()));
    }
    // The dialog starts with its first filter, so the combined one goes to the front.
    filters.prepend(tr("All formats (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Select one or more files to open"), lastSpritesFolder(), filters.join(QStringLiteral(";;")));
    if (!files.isEmpty())
        m_global->addFiles(files);
}

void TextureWindow::addSpriteFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Sprites Folder"), lastSpritesFolder(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A folder takes the same way as single files, as a list of one path; a cancelled dialog
    // returns an empty string and adds nothing.
    if (!folder.isEmpty())
        m_global->addFiles({folder});
}
