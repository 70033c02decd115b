/*
 * Keeps an edit text, preset items and a bound double property in step. A picked preset is written
 * into the edit text, so presets and typed numbers take the same way through validate() and
 * acceptValue(), where the property is written.
 */
#include "GDoubleComboBox.h"

static QString formatNumber(double value)
{
    // Six significant digits: 0.1234567 is shown as 0.123457.
    return QString::number(value, 'g', 6);
}

GDoubleComboBox::GDoubleComboBox(QWidget* parent)
    : GComboBox(parent)
    , m_binding(this, "setValue(double)")
{
}

void GDoubleComboBox::connectToProperty(QObject* object, const char* propertyName)
{
    m_binding.bind(object, propertyName, [this](const QVariant& value) { setValue(value.toDouble()); });
}

void GDoubleComboBox::indexChanged(int index)
{
    if (index >= 0)
        setEditText(formatNumber(itemData(index).toDouble()));
}

bool GDoubleComboBox::validate(const QString& text)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!checkNumber<double>(isNumber, value, *this,
                             QStringLiteral("Value must be a floating point number")))
        return false;
    // Kept for acceptValue(), which receives no argument.
    m_accepted = value;
    return true;
}

void GDoubleComboBox::acceptValue()
{
    emit valueChanged(m_accepted);
    QString failure;
    // The setter may refuse a number that the box's own checks let through; its message then
    // becomes the box's error.
    if (!m_binding.write(m_accepted, &failure))
        setError(failure);
}

void GDoubleComboBox::setValue(double value)
{
    const int index = findData(value);
    if (index >= 0) {
        if (index != currentIndex())
            setCurrentIndex(index);
        return;
    }
    setEditText(formatNumber(value));
}
