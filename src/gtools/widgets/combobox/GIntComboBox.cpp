/*
 * Turns the edit text into an int and announces it with valueChanged; there is no property binding
 * here, so the owner passes the value on. With empty text allowed, a blank text and the chosen
 * empty value are converted into each other in both directions.
 */
#include "GIntComboBox.h"

GIntComboBox::GIntComboBox(QWidget* parent)
    : GComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

int GIntComboBox::value() const
{
    const QString text = currentText().trimmed();
    // Text that is no number reads as 0, the result of a failed toInt().
    return text.isEmpty() ? m_emptyValue : text.toInt();
}

void GIntComboBox::setValue(int value)
{
    const int index = findData(value);
    if (index != currentIndex())
        setCurrentIndex(index);
    if (value == m_lastValue)
        return;
    m_lastValue = value;
    const bool showEmpty = m_allowEmpty && value == m_emptyValue;
    setEditText(showEmpty ? QString() : QString::number(value));
    emit valueChanged(value);
}

void GIntComboBox::setAllowEmpty(bool allow, int emptyValue)
{
    m_allowEmpty = allow;
    m_emptyValue = emptyValue;
    const int current = value();
    // Moves the last value off the current one so that setValue() doesn't return early and
    // rewrites the text under the new rule: for -1 it becomes -2.
    m_lastValue = current - 1;
    setValue(current);
}

bool GIntComboBox::validate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && m_allowEmpty) {
        m_accepted = m_emptyValue;
        return true;
    }
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (!checkNumber<int>(isNumber, number, *this, QStringLiteral("Value must be an integer number")))
        return false;
    m_accepted = number;
    return true;
}

void GIntComboBox::acceptValue()
{
    emit valueChanged(m_accepted);
}
