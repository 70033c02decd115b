/*
 * Shows a picture with an animated opacity and opens a bubble with the message when the mouse
 * enters. setIconVisible() sets the active flag and starts the fade; enterEvent() shows the bubble
 * only if the icon is active and not suppressed. A key press that closes the bubble suppresses it
 * until the mouse leaves.
 */
#include "GPopupIcon.h"

#include "GFancyPopup.h"
#include "GWidgetPictures.h"

#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

GPopupIcon::GPopupIcon(QWidget* parent)
    : QWidget(parent)
    , m_popup(new GFancyPopup(GFancyPopup::Left, this))
    , m_label(new QLabel(QStringLiteral("EMPTY!")))
{
    initWidgetPictures();
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);

    // The bubble must not take the keyboard or the mouse from the editor it explains.
    m_popup->setToolTipStyle(true);
    auto* layout = new QVBoxLayout(m_popup);
    // The layout gives the label to the popup as its parent, so it is deleted along with it.
    layout->addWidget(m_label);
    const QColor paleYellow(255, 255, 196);
    m_popup->setPen(QPen(paleYellow));
    m_popup->setBrush(QBrush(paleYellow));
    m_popup->hide();
    connect(m_popup, &GFancyPopup::closedByKeypress, this, &GPopupIcon::closedByKeyPress);
    setIconOpacity(0.0f);
}

GPopupIcon::~GPopupIcon()
{
    // The popup ignores the parent it is given, so no parent would delete it.
    delete m_popup;
}

void GPopupIcon::setIconOpacity(float opacity)
{
    m_iconOpacity = opacity;
    update();
}

void GPopupIcon::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

void GPopupIcon::setIconVisible(bool visible)
{
    m_active = visible;
    raise();
    // Two running fades would both write the opacity. Stopping the old one also has it deleted,
    // and the QPointer turns null when a fade is gone.
    if (m_fade)
        m_fade->stop();
    m_fade = new QPropertyAnimation(this, "iconOpacity", this);
    // Starts from the opacity reached so far, so reversing a fade halfway does not make the
    // picture jump.
    m_fade->setStartValue(m_iconOpacity);
    m_fade->setEndValue(visible ? 1.0f : 0.0f);
    m_fade->setDuration(200);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void GPopupIcon::setText(const QString& text)
{
    m_label->setText(text);
}

QString GPopupIcon::text() const
{
    return m_label->text();
}

void GPopupIcon::closedByKeyPress()
{
    // Keeps the bubble from reopening while the mouse is still on the icon.
    m_suppressed = true;
}

QSize GPopupIcon::minimumSizeHint() const
{
    return m_pixmap.size();
}

void GPopupIcon::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(m_iconOpacity);
    // Converts device pixels to widget units: a 32 by 32 picture with a ratio of 2 is drawn 16 by
    // 16, centred in the widget.
    const QSize picture = m_pixmap.size() / m_pixmap.devicePixelRatio();
    const QRect target(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2),
                       picture);
    painter.drawPixmap(target, m_pixmap);
}

void GPopupIcon::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_active || m_suppressed)
        return;
    // The arrow's tip goes 20 pixels to the right of the picture's width, at half its height: (36,
    // 8) for a 16 by 16 picture.
    const QPoint anchor(m_pixmap.width() + 20, m_pixmap.height() / 2);
    m_popup->showAt(mapToGlobal(anchor));
}

void GPopupIcon::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_popup->hide();
    m_suppressed = false;
}
