/*
 * Ties the check state to a property through the binding: state changes are written to it, and
 * values from it set the box.
 */
#include "GCheckBox.h"


GCheckBox::GCheckBox(QWidget* parent)
    : QCheckBox(parent)
    , m_binding(this, "setValue(bool)")
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QCheckBox::stateChanged, this, &GCheckBox::updateProperty);
}

void GCheckBox::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this](const QVariant& value) { setValue(value.toInt() != 0); });
}

void GCheckBox::setValue(bool checked)
{
    // Setting the state it already has emits no stateChanged(), so an echoed value causes no
    // second write.
    setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::updateProperty(int state)
{
    m_binding.writeOrWarn(state != Qt::Unchecked);
}
