/*
 * Links a spin box to an object's property through m_binding, which gets a callback that sets the
 * box and is handed each changed value for writing.
 */
#include "GSpinBoxUInt.h"

#include <QWheelEvent>

#include <limits>

GSpinBoxUInt::GSpinBoxUInt(QWidget* parent)
    : QSpinBox(parent)
    , m_binding(this, "setValue2(uint)")
{
    setRange(0, std::numeric_limits<int>::max());
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &GSpinBoxUInt::updateProperty);
}

void GSpinBoxUInt::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this](const QVariant& value) { setValue(value.toInt()); });
}

// Clamps before the cast, since 3000000000 would turn negative as an int; it becomes 2147483647.
void GSpinBoxUInt::setValue2(uint value)
{
    setValue(int(qMin<uint>(value, uint(std::numeric_limits<int>::max()))));
}

void GSpinBoxUInt::updateProperty(int value)
{
    m_binding.writeOrWarn(value);
}

void GSpinBoxUInt::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
