#pragma once

#include "GPluggableValidator.h"
#include "GValidatingLineEdit.h"

// A validating line edit whose checks are plugged in by its owner; with no check every
// text is valid.
class GPluggableValidatingLineEdit : public GValidatingLineEdit, public GPluggableValidator<QString>
{
    Q_OBJECT

public:
    explicit GPluggableValidatingLineEdit(QWidget* parent = nullptr);

protected:
    bool validate(const QString& value, QString* errorMessage) const override;
};
