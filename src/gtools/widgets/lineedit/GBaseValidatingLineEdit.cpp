/*
 * Runs the subclass's check on each text change and stores validity and message before announcing
 * a flip, so that validChanged() handlers read the new state.
 */
#include "GBaseValidatingLineEdit.h"

GBaseValidatingLineEdit::GBaseValidatingLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &GBaseValidatingLineEdit::slotChanged);
}

void GBaseValidatingLineEdit::triggerChanged()
{
    slotChanged(text());
}

void GBaseValidatingLineEdit::slotChanged(const QString& text)
{
    QString message;
    const bool valid = validate(text, &message);
    m_errorMessage = valid ? QString() : message;
    if (valid != m_valid) {
        m_valid = valid;
        emit validChanged();
    }
}
