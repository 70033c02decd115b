/*
 * Declares a slider that passes its position to a property of another object through a binding.
 */
#pragma once

#include "gtools/widgets/binding/GPropertyBinding.h"

#include <QSlider>

// A slider bound to an unsigned property.
class GSliderUInt : public QSlider
{
    Q_OBJECT

public:
    explicit GSliderUInt(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

public slots:
    // Leaves the slider alone if it already has this value.
    void setValue2(uint value);
    void updateProperty(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    GPropertyBinding m_binding;
};
