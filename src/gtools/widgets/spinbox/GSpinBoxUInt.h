/*
 * Passes values both ways between a spin box and a property: the binding's callback sets the box,
 * and the box's changes go to the binding.
 */
#pragma once

#include "gtools/widgets/binding/GPropertyBinding.h"

#include <QSpinBox>

// A spin box bound to an unsigned property (0 to 2147483647).
class GSpinBoxUInt : public QSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxUInt(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

public slots:
    void setValue2(uint value);
    void updateProperty(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    GPropertyBinding m_binding;
};
