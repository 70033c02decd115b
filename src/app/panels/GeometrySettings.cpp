/*
 * Builds the form for texture size, packing and scaling options and fills in its texts. setupUi()
 * creates one label and one field per row through FormRows, which makes them children of the form
 * and ties each label to its field, then fixes part of the tab order and ends with
 * retranslateUi(). The choices of the combo boxes are not filled in here, and no signals are
 * connected. The tool tips describe the options to the user, so they need to change together with
 * the behaviour they describe.
 */
#include "GeometrySettings.h"

#include "FormRows.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/simple/GCheckBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

namespace Ui {

// Fields sit in column 1 and span three columns.
static const int fieldColumn = 1;
static const int fieldSpan = 3;

void GeometrySettings::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("GeometrySettings"));
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // With this span, fields cover grid columns 1 to 3 and column 0 is left to the labels.
    const FormRows rows(form, gridLayout, fieldColumn, fieldSpan);

    // The label names do not match their captions: textureWidthLabel is the caption of the maximum
    // size and textureHeightLabel, in the next row, that of the fixed size. Neither stands for a
    // single width or height.
    maxTextureSize = rows.field<GSizeWidget>(0, &textureWidthLabel, "textureWidthLabel", "maxTextureSize");

    fixedTextureSize = rows.field<GSizeWidget>(1, &textureHeightLabel, "textureHeightLabel", "fixedTextureSize");

    sizeConstraintsComboBox
        = rows.field<GEnumComboBox>(2, &sizeConstraintsLabel, "sizeConstraintsLabel", "sizeConstraintsComboBox");

    forceSquaredCheckBox = rows.field<GCheckBox>(3, &forceSquaredLabel, "forceSquaredLabel", "forceSquaredCheckBox");

    forceWordAlignedCheckBox
        = rows.field<GCheckBox>(4, &forceWordAlignedLabel, "forceWordAlignedLabel", "forceWordAlignedCheckBox");

    // Rows 5 and 6 are skipped; grid rows without content take up no height, so the form shows no
    // gap. Despite its name, packsettings is the label of this row, and freeSizeMode is the field.
    freeSizeMode = rows.field<GEnumComboBox>(7, &packsettings, "packsettings", "freeSizeMode");

    scaleComboBox = rows.field<GDoubleComboBox>(8, &scaleLabel, "scaleLabel", "scaleComboBox");
    // Editable, so that the user can type a factor that is not in the list.
    scaleComboBox->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list as a new item.
    scaleComboBox->setInsertPolicy(QComboBox::NoInsert);

    scaleModeComboBox = rows.field<GEnumComboBox>(9, &scaleModeLabel, "scaleModeLabel", "scaleModeComboBox");

    // Each call places its second widget right after its first, so the calls form a chain and must
    // stay in this order: moving a widget later would leave behind the ones already placed after
    // it. The two size widgets of rows 0 and 1 are not part of the chain and keep the position
    // their creation gave them. A new row in between needs its own link here.
    QWidget::setTabOrder(sizeConstraintsComboBox, forceSquaredCheckBox);
    QWidget::setTabOrder(forceSquaredCheckBox, forceWordAlignedCheckBox);
    QWidget::setTabOrder(forceWordAlignedCheckBox, freeSizeMode);
    QWidget::setTabOrder(freeSizeMode, scaleComboBox);
    QWidget::setTabOrder(scaleComboBox, scaleModeComboBox);

    // Needs every label to exist, so new rows must be created before this call.
    retranslateUi(form);
}

void GeometrySettings::retranslateUi(QWidget*)
{
    // Looks texts up in the "GeometrySettings" context, falling back to the English text when
    // there is no translation. The adjacent literals of a tool tip join into one string, which is
    // a single translation entry, so changing one list item affects the entry for the whole tool
    // tip.
    const auto tr = [](const char* text) { return QCoreApplication::translate("GeometrySettings", text); };

    textureWidthLabel->setText(tr("Max size"));
    textureWidthLabel->setToolTip(tr("<b>Max size</b><p>Sets the maximum size for the texture</p>"
                                     "<p>Sprites that do not fit are reported.</p>"));
    textureHeightLabel->setText(tr("Fixed size"));
    textureHeightLabel->setToolTip(tr("<b>Fixed size</b><p>A fixed size for the texture.</p>"
                                      "<p>Left empty, the packer finds the size.</p>"));
    sizeConstraintsLabel->setText(tr("Size constraints"));
    sizeConstraintsLabel->setToolTip(tr("<b>Size constraints</b><ul>"
                                        "<li><b>POT</b> forces sizes that are powers of 2 (2, 4, 8, 16, ...)</li>"
                                        "<li><b>Any size</b> allows every size</li>"
                                        "<li><b>NPOT</b> allows every size but powers of 2</li></ul>"));
    forceSquaredLabel->setText(tr("Force squared"));
    forceSquaredLabel->setToolTip(tr("<b>Force squared</b><p>Forces the texture to have squared size</p>"));
    // As an example of the extra pixel, with 2-byte pixels and 4-byte words a row of 33 pixels
    // takes 66 bytes, which is not a multiple of 4; 34 pixels take 68 bytes and fill 17 words.
    forceWordAlignedLabel->setText(tr("Force word aligned"));
    forceWordAlignedLabel->setToolTip(tr("<b>Force word aligned</b><p>Every row of the texture fills whole memory "
                                         "words.</p><p>With 16 bit pixel formats this may add one pixel of "
                                         "width.</p>"));
    packsettings->setText(tr("Pack"));
    packsettings->setToolTip(tr("<b>Pack</b><p>How long the packer searches for the smallest size with NPOT and "
                                "Any size:</p><ul>"
                                "<li><b>Fast</b>: crops power of 2 packing values to the size really used</li>"
                                "<li><b>Good</b>: repacks the contents, trying to use at least 90% of the texture</li>"
                                "<li><b>Best</b>: delivers the best packing; might take some time</li></ul>"));
    scaleLabel->setText(tr("Scale"));
    scaleLabel->setToolTip(tr("<b>Scale</b><p>The base scaling factor of the sheet, usually 1.</p>"
                              "<p>More scaling factors come from AutoSD.</p>"));
    scaleModeLabel->setText(tr("Scale mode"));
    scaleModeLabel->setToolTip(tr("<b>Scale mode</b><ul>"
                                  "<li><b>Smooth</b>: smooth scaling for photos and painted art</li>"
                                  "<li><b>Fast</b>: nearest neighbor, keeps hard pixel edges</li>"
                                  "<li><b>Scale2x, Scale3x, Scale4x</b>: pixel-art upscaling by 2, 3 or 4</li>"
                                  "<li><b>Eagle2x</b>: pixel-art upscaling by 2</li>"
                                  "<li><b>Hq2x</b>: pixel-art upscaling by 2 with smooth edges</li></ul>"
                                  "<p>The mode also applies to AutoSD scaling.</p>"));
}

} // namespace Ui
