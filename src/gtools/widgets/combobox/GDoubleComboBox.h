#pragma once

#include "GComboBox.h"
#include "gtools/widgets/binding/GPropertyBinding.h"
#include "gtools/widgets/lineedit/GPluggableValidator.h"

// An editable combo box for a floating point property, with preset numbers as items.
class GDoubleComboBox : public GComboBox, public GPluggableValidator<double>
{
    Q_OBJECT

public:
    explicit GDoubleComboBox(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

public slots:
    void setValue(double value);
    void indexChanged(int index) override;

signals:
    void valueChanged(double value);

protected:
    bool validate(const QString& text) override;
    void acceptValue() override;

private:
    GPropertyBinding m_binding;
    double m_accepted = 0.0;
};
