/*
 * Declares the widget pointers of one form and the two methods that serve them. setupUi creates
 * the widgets, stores the pointers and calls retranslateUi; until then the pointers hold nothing
 * usable. The object does not own the widgets.
 */
#pragma once

// Forward declarations are enough for pointers and keep the widget headers out of this one.
class GCheckBox;
class GColorButton;
class GEnumComboBox;
class GFileNameEdit;
class GLineEdit;
class GSliderUInt;
class GSpinBoxUInt;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace Ui {

// The "Output" box of the settings dock: data and texture formats, the output files
// and the options of the chosen formats.
class OutputSettings
{
public:
    // Handed out by the dock's addBox, so that the labels of this form can be aligned with those
    // of the other boxes.
    QGridLayout* gridLayout;
    QLabel* label_15;
    GEnumComboBox* dataFormatComboBox;
    QLabel* label_17;
    GFileNameEdit* dataFileName;
    QLabel* label_16;
    GEnumComboBox* textureFormatComboBox;
    QLabel* label_18;
    GFileNameEdit* textureFileName;
    QLabel* javaFileNameLabel;
    GFileNameEdit* javaFileName;
    QLabel* javaPackageNameLabel;
    GLineEdit* javaPackagenameLineEdit;
    QLabel* jpgQualityLabel;
    GSpinBoxUInt* jpgQualitySpinBox;
    QLabel* pngOptLevelLabel;
    QHBoxLayout* horizontalLayout;
    GSliderUInt* pngOptLevel;
    QLabel* pngOptLevelLabelDetail;
    QLabel* dpiLabel;
    GSpinBoxUInt* dpiSpinBox;
    QLabel* premultiplyAlphaLabel;
    GCheckBox* premultiplyAlphaCheckBox;
    QLabel* flipPVRLabel;
    GCheckBox* flipPVRCheckBox;
    QLabel* label_9;
    GEnumComboBox* outputFormatComboBox;
    QLabel* label_10;
    GEnumComboBox* ditheringComboBox;
    QLabel* backgroundColorLabel;
    GColorButton* backgroundColorButton;
    QLabel* label_4;
    QToolButton* autoSDSettings;

    // Needs an empty form, on which it installs the grid.
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui
