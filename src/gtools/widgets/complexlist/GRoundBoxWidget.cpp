/*
 * Paints a rounded white box with a half-transparent outline, leaving the corners to whatever lies
 * behind.
 */
#include "GRoundBoxWidget.h"

#include <QPainter>

GRoundBoxWidget::GRoundBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void GRoundBoxWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(64, 64, 64, 128));
    painter.setBrush(Qt::white);
    // One pixel stays free on each side so that the outline isn't cut off: a width of 100 gives a
    // box of 98.
    painter.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), 10, 10, Qt::AbsoluteSize);
    painter.end();
    QWidget::paintEvent(event);
}
