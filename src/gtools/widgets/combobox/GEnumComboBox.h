#pragma once

#include "GComboBox.h"
#include "gtools/widgets/binding/GPropertyBinding.h"

class GEnumInfoBase;

// A combo box offering the keys of an enum under their display texts, bound to the
// text twin of an enum property (such as textureFormatName).
class GEnumComboBox : public GComboBox
{
    Q_OBJECT

public:
    explicit GEnumComboBox(QWidget* parent = nullptr);

    // Appends one item per key of the enum, in the enum's order.
    void addItems(const GEnumInfoBase& info);
    void setItemEnabled(const QString& key, bool enabled);

    void connectToProperty(QObject* object, const char* propertyName);

public slots:
    void setValue(const QString& key);
    void indexChanged(int index) override;

private:
    GPropertyBinding m_binding;
    bool m_showsWriteFailure = false;
};
