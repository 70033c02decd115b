/*
 * Holds the pointers to a form's widgets and layouts so that other code can reach them by name.
 * The class deletes nothing: setupUi() makes the widgets children of the form passed in, so the
 * pointers must not be used once that form is gone.
 */
#pragma once

class GCheckBox;
class GEnumComboBox;
class GLineEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace Ui {

// The "Advanced" box of the settings dock: options that only some data formats use.
class AdvancedSettings
{
public:
    // The pointers have no initial value, so none may be read before setupUi() has run.
    QGridLayout* gridLayout;
    QLabel* textureSubPathLabel;
    GLineEdit* textureSubPathLineEdit;
    QLabel* trimSpriteNamesLabel;
    GCheckBox* trimSpriteNamesCheckBox;
    QLabel* filteringLabel;
    QHBoxLayout* horizontalLayout_4;
    GEnumComboBox* filteringXComboBox;
    GEnumComboBox* filteringYComboBox;
    QLabel* minFilterLabel;
    GEnumComboBox* filteringMinComboBox;
    QLabel* magFilterLabel;
    GEnumComboBox* filteringMagComboBox;
    QLabel* javaWrapLabel;
    QHBoxLayout* javaWrapLayout;
    GEnumComboBox* wrapTComboBox;
    GEnumComboBox* wrapSComboBox;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui
