/*
 * Answers the line edit's validation with the plugged-in checks; the qualified call keeps it from
 * recursing.
 */
#include "GPluggableValidatingLineEdit.h"

GPluggableValidatingLineEdit::GPluggableValidatingLineEdit(QWidget* parent)
    : GValidatingLineEdit(parent)
{
}

bool GPluggableValidatingLineEdit::validate(const QString& value, QString* errorMessage) const
{
    return GPluggableValidator<QString>::validate(value, errorMessage);
}
