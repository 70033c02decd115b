#pragma once

#include "GPluggableValidatingLineEdit.h"
#include "gtools/widgets/binding/GPropertyBinding.h"

// A line edit bound to a text property: every valid text is written to the property
// and announced; an invalid text is shown as an error and kept out of the property.
class GLineEdit : public GPluggableValidatingLineEdit
{
    Q_OBJECT

public:
    explicit GLineEdit(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void revalidate();

signals:
    void stringValueChanged(const QString& text);

protected:
    void slotChanged(const QString& text) override;

private:
    GPropertyBinding m_binding;
};
