#pragma once

#include "gtools/widgets/binding/GPropertyBinding.h"

#include <QCheckBox>

// A check box bound to a bool property; any state but unchecked writes true.
class GCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit GCheckBox(QWidget* parent = nullptr);

    void connectToProperty(QObject* object, const char* propertyName);

public slots:
    void setValue(bool checked);
    void updateProperty(int state);

private:
    GPropertyBinding m_binding;
};
