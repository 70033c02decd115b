/*
 * Draws a bubble into a pixmap and uses that pixmap both as the window's picture and as its mask.
 * Changes of brush, pen or size lead to updateShape(), which strokes and fills the path from
 * bubblePath(); paintEvent() only copies the result. showAt() settles the size first and then
 * moves the window by the arrow's tip. In tool tip style, an application event filter, installed
 * while the bubble is shown, decides when to hide it.
 */
#include "GFancyPopup.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

GFancyPopup::GFancyPopup(int direction, QWidget* parent)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , m_direction(direction)
    , m_arrowSize(10)
{
    Q_UNUSED(parent);
    setAttribute(Qt::WA_TranslucentBackground);
    setBrush(QBrush(Qt::white));
    setPen(QPen(Qt::white));
    // Reserves a strip for the arrow on its side, so that a layout inside the popup keeps its
    // contents within the rounded body.
    const int a = m_arrowSize;
    setContentsMargins(direction == Left ? a : 0, direction == Top ? a : 0,
                       direction == Right ? a : 0, direction == Bottom ? a : 0);
}

void GFancyPopup::setToolTipStyle(bool toolTip)
{
    m_toolTip = toolTip;
    const Qt::WindowFlags kind = toolTip ? Qt::ToolTip | Qt::WindowDoesNotAcceptFocus : Qt::Popup;
    // Changing the window flags hides a visible widget, which is why the style is chosen while the
    // bubble is hidden.
    setWindowFlags(kind | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating, toolTip);
    setFocusPolicy(toolTip ? Qt::NoFocus : Qt::StrongFocus);
}

void GFancyPopup::setBrush(const QBrush& brush)
{
    m_brush = brush;
    updateShape();
}

void GFancyPopup::setPen(const QPen& pen)
{
    m_pen = pen;
    updateShape();
}

QPainterPath GFancyPopup::bubblePath() const
{
    const qreal w = width();
    const qreal h = height();
    const qreal a = m_arrowSize;
    const qreal left = m_direction == Left ? a : 0;
    const qreal right = m_direction == Right ? w - a : w;
    const qreal top = m_direction == Top ? a : 0;
    const qreal bottom = m_direction == Bottom ? h - a : h;
    // The side of the square around each arc, so the corner radius is half of it, 10.
    const qreal corner = 20;

    // Counter-clockwise from the top end of the top-left corner; the arrow sits in the
    // middle of its side.
    QPainterPath path;
    path.moveTo(left + corner / 2, top);
    path.arcTo(QRectF(left, top, corner, corner), 90, 90);
    // Arrow points run in the path's direction, down the left side here. With a height of 60 and
    // an arrow size of 10 they are (10, 20), (0, 30) and (10, 40). arcTo() joins the last point to
    // the next corner with a straight line.
    if (m_direction == Left) {
        path.lineTo(a, h / 2 - a);
        path.lineTo(0, h / 2);
        path.lineTo(a, h / 2 + a);
    }
    path.arcTo(QRectF(left, bottom - corner, corner, corner), 180, 90);
    if (m_direction == Bottom) {
        path.lineTo(w / 2 - a, h - a);
        path.lineTo(w / 2, h);
        path.lineTo(w / 2 + a, h - a);
    }
    path.arcTo(QRectF(right - corner, bottom - corner, corner, corner), 270, 90);
    // This side is walked upwards, so the arrow's lower end comes first; the top side is likewise
    // walked from right to left.
    if (m_direction == Right) {
        path.lineTo(w - a, h / 2 + a);
        path.lineTo(w, h / 2);
        path.lineTo(w - a, h / 2 - a);
    }
    path.arcTo(QRectF(right - corner, top, corner, corner), 0, 90);
    if (m_direction == Top) {
        path.lineTo(w / 2 + a, a);
        path.lineTo(w / 2, 0);
        path.lineTo(w / 2 - a, a);
    }
    path.closeSubpath();
    return path;
}

void GFancyPopup::updateShape()
{
    // Redrawn from scratch, as the path depends on the current width and height.
    m_shape = QPixmap(size());
    m_shape.fill(Qt::transparent);
    QPainter painter(&m_shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    painter.drawPath(bubblePath());
    painter.end();
    // The mask comes from the pixmap's alpha channel, so the transparent corners and the space
    // beside the arrow are not part of the window.
    setMask(m_shape.mask());
    update();
}

QPoint GFancyPopup::tipPosition() const
{
    // Must name the same points as the arrow tips in bubblePath(), or showAt() would put the
    // bubble beside its target.
    const int w = width();
    const int h = height();
    switch (m_direction) {
    case Left: return QPoint(0, h / 2);
    case Right: return QPoint(w, h / 2);
    case Top: return QPoint(w / 2, 0);
    default: return QPoint(w / 2, h);
    }
}

void GFancyPopup::showAt(const QPoint& globalPoint)
{
    // The order matters: the style and then the contents settle the size, and both the shape and
    // tipPosition() depend on it. A 100 by 60 bubble with a left arrow, shown at (300, 200), is
    // moved to (300, 170).
    ensurePolished();
    adjustSize();
    updateShape();
    move(globalPoint - tipPosition());
    show();
}

void GFancyPopup::resizeEvent(QResizeEvent* event)
{
    updateShape();
    QWidget::resizeEvent(event);
}

void GFancyPopup::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Source mode replaces pixels instead of blending, which really clears the background to
    // transparent; the bubble is then blended on top.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, m_shape);
    painter.end();
    QWidget::paintEvent(event);
}

void GFancyPopup::keyPressEvent(QKeyEvent* event)
{
    emit closedByKeypress();
    // The base class closes a popup on the cancel key, so the signal has gone out before that.
    QWidget::keyPressEvent(event);
}

void GFancyPopup::showEvent(QShowEvent* event)
{
    // A tool tip never has the keyboard, so it watches the application's input instead,
    // without taking any of it.
    if (m_toolTip)
        qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void GFancyPopup::hideEvent(QHideEvent* event)
{
    // Done in either style; removing a filter that was never installed does nothing.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool GFancyPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt numbers the modifier and lock keys, from Shift to Scroll Lock, consecutively.
        // Pressing one of them alone leaves the bubble open.
        const bool modifierOnly = key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock;
        if (!modifierOnly) {
            hide();
            emit closedByKeypress();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        hide();
        break;
    default:
        break;
    }
    // The base class returns false, so the key, click or wheel event still reaches its receiver.
    return QWidget::eventFilter(watched, event);
}
