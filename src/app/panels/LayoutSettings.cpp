/*
 * Builds the widgets of one settings form and writes their texts; no project value is read or
 * stored here. setupUi makes the grid, has FormRows create the labels and fields of rows 0 to 15,
 * gives the number fields their ranges and ends with retranslateUi, which writes through the label
 * pointers just stored. The dock calls setupUi first, then aligns the labels, fills the combo
 * boxes and finally binds the fields to a project's properties.
 */
#include "LayoutSettings.h"

#include "FormRows.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace Ui {

// FormRows puts the fields into this column. The dock searches column 0 for the labels it aligns,
// so the fields have to stay out of that one.
static const int fieldColumn = 1;

// Has to run before anything else touches the members: they are plain pointers without initial
// values and become usable only here. The dock passes the panel of a folding box as form.
void LayoutSettings::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("LayoutSettings"));
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const FormRows rows(form, gridLayout, fieldColumn);

    // Each such call yields two widgets: the field comes back as the result and the label through
    // the pointer argument. The combo boxes are still empty here; the dock's fillComboBoxes adds
    // their items.
    algorithmComboBox = rows.field<GEnumComboBox>(0, &label_5, "label_5", "algorithmComboBox");

    // The heuristics, sort and order rows depend on the algorithm: the dock's algorithmChanged
    // shows row 1 for MaxRects and rows 2 and 3 for Basic. A grid row whose widgets are all hidden
    // takes no height, so the form closes up.
    maxRectsHeuristics
        = rows.field<GEnumComboBox>(1, &maxRectsHeuristicsLabel, "maxRectsHeuristicsLabel", "maxRectsHeuristics");

    basicSortBy = rows.field<GEnumComboBox>(2, &basicSortByLabel, "basicSortByLabel", "basicSortBy");

    basicOrder = rows.field<GEnumComboBox>(3, &basicOrderLabel, "basicOrderLabel", "basicOrder");

    borderPaddingSpinBox = rows.field<GSpinBoxUInt>(4, &label_7, "label_7", "borderPaddingSpinBox");
    // The limits are in place before the dock binds the field, so a project's value arrives at a
    // field that already has its range.
    borderPaddingSpinBox->setRange(0, 1000);

    shapePaddingSpinBox = rows.field<GSpinBoxUInt>(5, &label_8, "label_8", "shapePaddingSpinBox");
    shapePaddingSpinBox->setRange(0, 1000);

    innerPaddingSpinBox = rows.field<GSpinBoxUInt>(6, &label_19, "label_19", "innerPaddingSpinBox");
    innerPaddingSpinBox->setRange(0, 1000);

    extrudeSpinBox = rows.field<GSpinBoxUInt>(7, &label_11, "label_11", "extrudeSpinBox");
    extrudeSpinBox->setRange(0, 1000);

    // Row 8 holds two number fields, each with a small label of its own, so it is put together by
    // hand in a horizontal layout instead of by rows.field.
    label_21 = rows.label("label_21");
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label_24 = rows.label("label_24");
    label_24->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    commonDivisorX = rows.widget<GSpinBoxUInt>("commonDivisorX");
    // Starts at 1, not 0, because sprite sizes are brought to multiples of this value. With 4, for
    // example, a width of 30 becomes 32.
    commonDivisorX->setRange(1, 100);
    label_25 = rows.label("label_25");
    label_25->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    commonDivisorY = rows.widget<GSpinBoxUInt>("commonDivisorY");
    commonDivisorY->setRange(1, 100);
    // The order of these calls is the order from left to right: x, its field, y, its field.
    horizontalLayout_2->addWidget(label_24);
    horizontalLayout_2->addWidget(commonDivisorX);
    horizontalLayout_2->addWidget(label_25);
    horizontalLayout_2->addWidget(commonDivisorY);
    // Takes the spare width at the right end, so the labels stay next to their fields when the
    // dock is made wider.
    horizontalLayout_2->addStretch();
    rows.add(8, label_21, horizontalLayout_2, commonDivisorX);

    reduceBorderArtifactsCheckBox = rows.field<GCheckBox>(
        9, &reduceBorderArtifactsLabel, "reduceBorderArtifactsLabel", "reduceBorderArtifactsCheckBox");
    // The tick shown until a project is bound; from then on the box is tied to the project's
    // reduceBorderArtifacts property.
    reduceBorderArtifactsCheckBox->setChecked(true);

    allowRotationCheckBox
        = rows.field<GCheckBox>(10, &allowRotationLabel, "allowRotationLabel", "allowRotationCheckBox");
    // Also just a starting state. For an exporter without rotation the dock's
    // updateExporterFeatures takes the tick away and disables the box.
    allowRotationCheckBox->setChecked(true);

    trimCropComboBox = rows.field<GEnumComboBox>(11, &trimLabel, "trimLabel", "trimCropComboBox");

    trimThresholdSpinBox = rows.field<GSpinBoxUInt>(12, &labelThreshold, "labelThreshold", "trimThresholdSpinBox");
    // Alpha has 8 bits, and a pixel below the threshold counts as transparent. At 1 that is alpha
    // 0 alone; at 255 it is everything not fully opaque. A threshold of 0 would match no pixel.
    trimThresholdSpinBox->setRange(1, 255);

    shapeOutlinesCheckBox = rows.field<GCheckBox>(13, &label_6, "label_6", "shapeOutlinesCheckBox");

    enableAutoAliasCheckBox = rows.field<GCheckBox>(14, &label_2, "label_2", "enableAutoAliasCheckBox");

    heuristicMaskCheckBox = rows.field<GCheckBox>(15, &label_14, "label_14", "heuristicMaskCheckBox");

    // Comes last because it writes to the labels through their pointers, which must all be set by
    // now.
    retranslateUi(form);
}

// Creates nothing and only sets texts, so it can run again after the application's translator has
// changed. The form is not needed, since all texts go to labels.
void LayoutSettings::retranslateUi(QWidget*)
{
    // This class is no QObject and has no tr of its own. The context "LayoutSettings" is part of
    // the key by which a translation is found; without a translation the English text comes back.
    const auto tr = [](const char* text) { return QCoreApplication::translate("LayoutSettings", text); };

    label_5->setText(tr("Algorithm"));
    // The tool tips start with a tag, by which Qt recognises rich text and renders the markup
    // instead of showing it.
    label_5->setToolTip(tr("<b>Algorithm</b><ul><li><b>MaxRects</b> places every sprite by heuristics that "
                           "leave the least space unused</li><li><b>Basic</b> fills rows from left to right</li>"
                           "</ul>"));
    maxRectsHeuristicsLabel->setText(tr("Heuristics"));
    maxRectsHeuristicsLabel->setToolTip(tr("<b>Heuristics</b><p>How MaxRects chooses the place of a sprite.</p>"
                                           "<p><b>Best</b> tries every heuristic and keeps the one that uses the "
                                           "least space.</p>"));
    basicSortByLabel->setText(tr("Sort by"));
    basicSortByLabel->setToolTip(tr("<b>Sort by</b><p>The order of the sprites before they are placed.</p>"));
    basicOrderLabel->setText(tr("Order"));
    basicOrderLabel->setToolTip(tr("<b>Order</b><p>Ascending or descending.</p>"));
    label_7->setText(tr("Border padding"));
    label_7->setToolTip(tr("<b>Border padding</b><p>Transparent pixels along the border of the sheet.</p>"));
    label_8->setText(tr("Shape Padding"));
    label_8->setToolTip(tr("<b>Shape padding</b><p>Transparent pixels between the sprites.</p>"
                           "<p>Use at least 2 when the sheet is drawn with OpenGL, so that neighbours do not "
                           "bleed into each other.</p>"));
    label_19->setText(tr("Inner Padding"));
    label_19->setToolTip(tr("<b>Inner padding</b><p>Transparent pixels added inside every sprite, around its "
                            "picture; the sprite grows by them.</p>"));
    label_11->setText(tr("Extrude"));
    label_11->setToolTip(tr("<b>Extrude</b><p>Repeats the border pixels of every sprite outside it, without "
                            "changing the sprite's size. Hides gaps between tiles.</p>"));
    label_21->setText(tr("Common divisor"));
    label_21->setToolTip(tr("<b>Common divisor</b><p>Sprites are enlarged with transparent pixels to sizes "
                            "divisible by these values.</p><p>1 leaves them unchanged.</p>"));
    label_24->setText(tr("x"));
    label_25->setText(tr("y"));
    reduceBorderArtifactsLabel->setText(tr("Reduce border artifacts"));
    reduceBorderArtifactsLabel->setToolTip(tr("<b>Reduce border artifacts</b><p>Gives transparent pixels the "
                                              "colour of their visible neighbours (alpha bleeding), so that "
                                              "scaled sprites get no dark seams.</p><p>Works only without "
                                              "premultiplied alpha.</p>"));
    allowRotationLabel->setText(tr("Allow rotation"));
    allowRotationLabel->setToolTip(tr("<b>Allow rotation</b><p>Sprites may be turned by 90 degrees to fit "
                                      "better.</p><p>The direction comes from the data format.</p>"));
    trimLabel->setText(tr("Trim mode"));
    trimLabel->setToolTip(tr("<b>Trim mode</b><ul><li><b>None</b> keeps the sprites as they are</li>"
                             "<li><b>Trim</b> removes transparent borders and keeps the original size in the "
                             "data file</li><li><b>Crop, keep position</b> removes transparent borders and keeps "
                             "the position of the visible part</li><li><b>Crop, flush position</b> removes "
                             "transparent borders and forgets the original size</li></ul>"));
    labelThreshold->setText(tr("Trim / Crop Threshold"));
    labelThreshold->setToolTip(tr("<b>Trim / Crop threshold</b><p>Pixels with an alpha value below the "
                                  "threshold count as transparent.</p>"));
    label_6->setText(tr("Shape outlines"));
    label_6->setToolTip(tr("<b>Shape outlines</b><p>Draws a coloured box around every sprite.</p>"
                           "<p>The boxes are written into the texture too.</p>"));
    label_2->setText(tr("Enable auto alias"));
    label_2->setToolTip(tr("<b>Enable auto alias</b><p>Identical sprites are stored once in the texture and "
                           "listed under every name in the data file.</p>"));
    label_14->setText(tr("Heuristic mask"));
    label_14->setToolTip(tr("<b>Heuristic mask</b><p>Removes a solid background colour, taken from the corners "
                            "of each sprite.</p>"));
}

} // namespace Ui
