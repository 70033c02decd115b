/*
 * Writes each change of the slider to the bound property and hands the binding a callback that
 * moves the slider.
 */
#include "GSliderUInt.h"

#include <QWheelEvent>

GSliderUInt::GSliderUInt(QWidget* parent)
    : QSlider(parent)
    , m_binding(this, "setValue2(uint)")
{
    connect(this, &QSlider::valueChanged, this, &GSliderUInt::updateProperty);
}

void GSliderUInt::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this](const QVariant& value) { setValue(value.toInt()); });
}

void GSliderUInt::setValue2(uint value)
{
    // QSlider works with int, so the value is converted before comparing.
    if (int(value) != this->value())
        setValue(int(value));
}

void GSliderUInt::updateProperty(int value)
{
    m_binding.writeOrWarn(value);
}

void GSliderUInt::wheelEvent(QWheelEvent* event)
{
    // Lets the parent widget handle the wheel.
    event->ignore();
}
