#pragma once

#include "GComboBox.h"
#include "gtools/widgets/lineedit/GPluggableValidator.h"

// An editable combo box for whole numbers with preset items. Optionally an empty text
// is accepted and stands for a chosen "empty" value.
class GIntComboBox : public GComboBox, public GPluggableValidator<int>
{
    Q_OBJECT

public:
    explicit GIntComboBox(QWidget* parent = nullptr);

    int value() const;
    void setAllowEmpty(bool allow, int emptyValue);

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);

protected:
    bool validate(const QString& text) override;
    void acceptValue() override;

private:
    bool m_allowEmpty = false;
    int m_emptyValue = 0;
    int m_lastValue = 0;
    int m_accepted = 0;
};
