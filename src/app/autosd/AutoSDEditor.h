#pragma once

#include "gtools/widgets/complexlist/GComplexEditor.h"

class AutoSDSettings;
class GCheckBox;
class GDoubleComboBox;
class GLineEdit;
class GSizeWidget;

// One row of the AutoSD variant list: the variant's scale, the extension that tells
// its files apart, its maximum texture size and whether it accepts fractional values.
class AutoSDEditor : public GComplexEditor
{
    Q_OBJECT

public:
    AutoSDEditor(int index, QWidget* parent);

    // Shows the variant and writes every edit to it.
    void setSettings(AutoSDSettings* item);

    bool validateScale(double value, QString* error);

    GDoubleComboBox* scaleBox() const { return m_scaleBox; }
    GLineEdit* extensionEdit() const { return m_extensionEdit; }
    GSizeWidget* sizeWidget() const { return m_sizeWidget; }
    GCheckBox* acceptFractionalBox() const { return m_acceptFractionalBox; }

private:
    void fillScaleBox();

    GLineEdit* m_extensionEdit;
    GCheckBox* m_acceptFractionalBox;
    GDoubleComboBox* m_scaleBox;
    GSizeWidget* m_sizeWidget;
};
