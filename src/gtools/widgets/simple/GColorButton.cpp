/*
 * Holds one colour, paints it over a checkerboard and opens the colour dialog on a click. Every
 * change goes through setColor(), which drops the alpha if it is not allowed, repaints and emits
 * colorChanged().
 */
#include "GColorButton.h"

#include <QColorDialog>
#include <QPainter>

GColorButton::GColorButton(QWidget* parent)
    : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &GColorButton::chooseColor);
}

void GColorButton::setAlphaAllowed(bool allowed)
{
    m_alphaAllowed = allowed;
    // Makes the current colour opaque; listeners are told only if it was translucent before.
    if (!allowed)
        setColor(QColor(m_color.rgb()));
}

void GColorButton::setColor(const QColor& color)
{
    const QColor shown = m_alphaAllowed ? color : QColor(color.rgb());
    // Compared after the alpha is dropped, so an equal colour causes neither a repaint nor a
    // signal.
    if (shown == m_color)
        return;
    m_color = shown;
    update();
    emit colorChanged(m_color);
}

void GColorButton::chooseColor()
{
    const QColorDialog::ColorDialogOptions options =
        m_alphaAllowed ? QColorDialog::ShowAlphaChannel : QColorDialog::ColorDialogOptions();
    const QColor chosen = QColorDialog::getColor(m_color, this, QString(), options);
    // A cancelled dialog returns an invalid colour, and the old one stays.
    if (chosen.isValid())
        setColor(chosen);
}

void GColorButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    const int cell = 5;
    for (int y = swatch.top(); y <= swatch.bottom(); y += cell) {
        for (int x = swatch.left(); x <= swatch.right(); x += cell) {
            // Cells alternate by the parity of column plus row: column 1, row 0 is grey, column 1,
            // row 1 white. They show through a translucent colour painted over them.
            const bool dark = ((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2;
            painter.fillRect(QRect(x, y, cell, cell).intersected(swatch),
                             dark ? QColor(196, 196, 196) : Qt::white);
        }
    }
    painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Dark));
    // A one pixel outline reaches one pixel past the given size, so the rectangle is shrunk to
    // stay within the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
