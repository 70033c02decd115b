/*
 * Draws a checkable title bar and keeps one finished picture for each of its two states. A paint
 * picks the picture by the checked state, has renderTitle() make it if it is missing or has
 * another size, and copies it to the widget. The arrow and the text are separate steps on top of
 * the gradient. Clicks are left to QAbstractButton, whose handlers the owning box can also reach
 * through the two forwarding methods.
 */
#include "GExpandingTitle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

GExpandingTitle::GExpandingTitle(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setText(text);
    // Comes after setText(), because sizeHint() measures the text; the extra 32 pixels there leave
    // room for the arrow on the left.
    setMinimumSize(sizeHint());
}

QSize GExpandingTitle::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(text()) + 32, 22);
}

void GExpandingTitle::forwardMousePress(QMouseEvent* event)
{
    mousePressEvent(event);
}

void GExpandingTitle::forwardMouseRelease(QMouseEvent* event)
{
    mouseReleaseEvent(event);
}

void GExpandingTitle::paintEvent(QPaintEvent*)
{
    // A reference, so the assignment below refills the member itself and the next paint in this
    // state can reuse it.
    QPixmap& cached = isChecked() ? m_checkedPicture : m_uncheckedPicture;
    const QRect area = contentsRect();
    if (cached.isNull() || cached.size() != area.size())
        cached = renderTitle(area.size(), isChecked());
    QPainter painter(this);
    painter.drawPixmap(area, cached);
}

QPixmap GExpandingTitle::renderTitle(const QSize& size, bool checked) const
{
    QPixmap picture(size);
    // A new QPixmap has undefined content, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);
    painter.setPen(Qt::NoPen);

    const QRect area = rect();
    const QPalette appPalette = QApplication::palette();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, appPalette.color(QPalette::Light));
    gradient.setColorAt(1, appPalette.color(QPalette::Dark));
    painter.fillRect(area, gradient);

    painter.setPen(QColor(0, 0, 0, 64));
    painter.drawLine(area.bottomLeft(), area.bottomRight());

    drawArrow(painter, checked);
    drawTitleText(painter);
    return picture;
}

void GExpandingTitle::drawArrow(QPainter& painter, bool checked) const
{
    QStyleOption option;
    option.initFrom(this);
    // The arrow is drawn black in the active, inactive and disabled groups alike, whatever the
    // style's text colour is.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        option.palette.setColor(QPalette::ColorGroup(group), QPalette::Text, Qt::black);
    const int middle = height() / 2;
    // A 15 by 15 square centred on the bar: with a height of 22, middle is 11 and the square runs
    // from (5, 4) to (19, 18).
    option.rect = QRect(QPoint(5, middle - 7), QPoint(19, middle + 7));
    style()->drawPrimitive(checked ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
                           &option, &painter, this);
}

void GExpandingTitle::drawTitleText(QPainter& painter) const
{
    painter.setPen(palette().color(QPalette::Text));
    QRect textArea = painter.fontMetrics().boundingRect(text()).adjusted(0, 0, 15, 4);
    textArea.moveCenter(rect().center());
    // Runs after moveCenter() to keep its vertical centring but replace the horizontal one: the
    // text starts at 25, clear of the arrow that ends at 19.
    textArea.moveLeft(25);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());
}
