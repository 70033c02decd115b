/*
 * Loads both pictures up front and paints the one that matches the button's down state.
 */
#include "GImageButton.h"

#include "gtools/widgets/simple/GWidgetPictures.h"

#include <QPainter>

GImageButton::GImageButton(const QString& normalPicture, const QString& pressedPicture)
{
    // Must precede the loads, so that pictures from the widget resources can be found.
    initWidgetPictures();
    m_normal.load(normalPicture);
    m_pressed.load(pressedPicture);
    setMinimumSize(m_normal.size());
    setMaximumSize(m_normal.size());
}

void GImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, isDown() ? m_pressed : m_normal);
}
