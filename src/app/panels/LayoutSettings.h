/*
 * Declares a plain holder of pointers to the widgets of one form. It has no constructor and no
 * destructor: setupUi fills the pointers and calls retranslateUi, and deleting the holder leaves
 * the widgets alone.
 */
#pragma once

// Pointers need no full types, so users of this header include just the widget headers they work
// with.
class GCheckBox;
class GEnumComboBox;
class GSpinBoxUInt;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace Ui {

// The "Layout" box of the settings dock: the packing algorithm, paddings, trimming and
// the per-sprite options.
class LayoutSettings
{
public:
    // The dock's addBox returns this grid after setupUi, and the labels to align are found through
    // it.
    QGridLayout* gridLayout;
    QLabel* label_5;
    GEnumComboBox* algorithmComboBox;
    QLabel* maxRectsHeuristicsLabel;
    GEnumComboBox* maxRectsHeuristics;
    QLabel* basicSortByLabel;
    GEnumComboBox* basicSortBy;
    QLabel* basicOrderLabel;
    GEnumComboBox* basicOrder;
    QLabel* label_7;
    GSpinBoxUInt* borderPaddingSpinBox;
    QLabel* label_8;
    GSpinBoxUInt* shapePaddingSpinBox;
    QLabel* label_19;
    GSpinBoxUInt* innerPaddingSpinBox;
    QLabel* label_11;
    GSpinBoxUInt* extrudeSpinBox;
    QLabel* label_21;
    QHBoxLayout* horizontalLayout_2;
    QLabel* label_24;
    GSpinBoxUInt* commonDivisorX;
    QLabel* label_25;
    GSpinBoxUInt* commonDivisorY;
    QLabel* reduceBorderArtifactsLabel;
    GCheckBox* reduceBorderArtifactsCheckBox;
    QLabel* allowRotationLabel;
    GCheckBox* allowRotationCheckBox;
    QLabel* trimLabel;
    GEnumComboBox* trimCropComboBox;
    QLabel* labelThreshold;
    GSpinBoxUInt* trimThresholdSpinBox;
    QLabel* label_6;
    GCheckBox* shapeOutlinesCheckBox;
    QLabel* label_2;
    GCheckBox* enableAutoAliasCheckBox;
    QLabel* label_14;
    GCheckBox* heuristicMaskCheckBox;

    // Call it once, before any member is used.
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui
