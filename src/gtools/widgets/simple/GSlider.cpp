/*
 * Adds a setter that skips equal values.
 */
#include "GSlider.h"

#include <QWheelEvent>

GSlider::GSlider(QWidget* parent)
    : QSlider(parent)
{
    connect(this, &QSlider::valueChanged, this, &GSlider::updateProperty);
}

void GSlider::setValue2(int value)
{
    if (value != this->value())
        setValue(value);
}

void GSlider::updateProperty(int)
{
}

void GSlider::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget, which can scroll.
    event->ignore();
}
