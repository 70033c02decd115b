#pragma once

class GCheckBox;
class GDoubleComboBox;
class GEnumComboBox;
class GSizeWidget;
class QGridLayout;
class QLabel;
class QWidget;

namespace Ui {

// The "Geometry" box of the settings dock: texture sizes, their constraints and the
// sprites' scale.
class GeometrySettings
{
public:
    QGridLayout* gridLayout;
    QLabel* textureWidthLabel;
    GSizeWidget* maxTextureSize;
    QLabel* textureHeightLabel;
    GSizeWidget* fixedTextureSize;
    QLabel* sizeConstraintsLabel;
    GEnumComboBox* sizeConstraintsComboBox;
    QLabel* forceSquaredLabel;
    GCheckBox* forceSquaredCheckBox;
    QLabel* forceWordAlignedLabel;
    GCheckBox* forceWordAlignedCheckBox;
    QLabel* packsettings;
    GEnumComboBox* freeSizeMode;
    QLabel* scaleLabel;
    GDoubleComboBox* scaleComboBox;
    QLabel* scaleModeLabel;
    GEnumComboBox* scaleModeComboBox;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui
