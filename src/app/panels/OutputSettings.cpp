/*
 * Builds the form for formats and output files, leaving the values to the dock. setupUi places the
 * rows on a grid, adds the slider row by hand, chains the keyboard order and calls retranslateUi
 * for the texts. Several rows matter only for certain texture formats or exporters; they are all
 * created here, and the dock hides or disables them later through the stored pointers.
 */
#include "OutputSettings.h"

#include "FormRows.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/compound/GFileNameEdit.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "gtools/widgets/simple/GSliderUInt.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace Ui {

// Labels sit in column 0, fields in column 3.
static const int fieldColumn = 3;

// Fills all pointer members, so it must be the first call on a new object. The widgets have no
// items and no project values when it returns.
void OutputSettings::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("OutputSettings"));
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Needs the finished grid, so it is made right after it; the rows below all go through this
    // helper.
    const FormRows rows(form, gridLayout, fieldColumn);

    // The field is returned and stored, while the label is handed back through the second
    // argument. The items come from the exporter registry in the dock's fillComboBoxes.
    dataFormatComboBox = rows.field<GEnumComboBox>(0, &label_15, "label_15", "dataFormatComboBox");

    dataFileName = rows.field<GFileNameEdit>(1, &label_17, "label_17", "dataFileName");

    textureFormatComboBox = rows.field<GEnumComboBox>(2, &label_16, "label_16", "textureFormatComboBox");

    textureFileName = rows.field<GFileNameEdit>(3, &label_18, "label_18", "textureFileName");

    // The Java file and package rows are shown only for exporters with AndEngine options;
    // updateExporterFeatures in the dock switches their visibility.
    javaFileName = rows.field<GFileNameEdit>(4, &javaFileNameLabel, "javaFileNameLabel", "javaFileName");

    javaPackagenameLineEdit
        = rows.field<GLineEdit>(5, &javaPackageNameLabel, "javaPackageNameLabel", "javaPackagenameLineEdit");

    jpgQualitySpinBox = rows.field<GSpinBoxUInt>(6, &jpgQualityLabel, "jpgQualityLabel", "jpgQualitySpinBox");
    // Percent values; the tool tip set in retranslateUi names the same limits and has to change
    // with them. The dock shows this row for JPG textures only.
    jpgQualitySpinBox->setRange(0, 100);

    // The slider shares row 7 with a text that spells out its level, so this row is assembled from
    // a layout instead of by rows.field.
    pngOptLevelLabel = rows.label("pngOptLevelLabel");
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pngOptLevel = rows.widget<GSliderUInt>("pngOptLevel");
    pngOptLevel->setOrientation(Qt::Horizontal);
    // Eight levels. The dock shows level 0 as "none" and the others as their number, and it sets
    // the same range again before binding the slider.
    pngOptLevel->setRange(0, 7);
    pngOptLevelLabelDetail = rows.label("pngOptLevelLabelDetail");
    // Room for "none" without the slider jumping when the text changes.
    pngOptLevelLabelDetail->setMinimumWidth(
        pngOptLevelLabelDetail->fontMetrics().horizontalAdvance(QStringLiteral("none")) + 4);
    horizontalLayout->addWidget(pngOptLevel);
    horizontalLayout->addWidget(pngOptLevelLabelDetail);
    // The layout stands where a single field would. Hiding it takes three calls in the dock: for
    // the label, the slider and the detail text.
    rows.add(7, pngOptLevelLabel, horizontalLayout, pngOptLevel);

    // Row numbers fix the order and may have gaps: 8, 15 and 16 are unused here, and empty grid
    // rows take no height. Code that walks the rows must expect empty cells.
    dpiSpinBox = rows.field<GSpinBoxUInt>(9, &dpiLabel, "dpiLabel", "dpiSpinBox");
    // A resolution of 0 dots per inch would have no meaning, so the range starts at 1.
    dpiSpinBox->setRange(1, 10000);

    premultiplyAlphaCheckBox
        = rows.field<GCheckBox>(10, &premultiplyAlphaLabel, "premultiplyAlphaLabel", "premultiplyAlphaCheckBox");

    flipPVRCheckBox = rows.field<GCheckBox>(11, &flipPVRLabel, "flipPVRLabel", "flipPVRCheckBox");

    // Which of the pixel formats can be chosen depends on the texture format: the dock's
    // updateTextureFeatures enables the PVRTC items for PVR files and ETC1 for PKM files.
    outputFormatComboBox = rows.field<GEnumComboBox>(12, &label_9, "label_9", "outputFormatComboBox");

    // Disabled by the dock unless the pixel format is one of those listed in its isDitheredFormat.
    ditheringComboBox = rows.field<GEnumComboBox>(13, &label_10, "label_10", "ditheringComboBox");

    backgroundColorButton
        = rows.field<GColorButton>(14, &backgroundColorLabel, "backgroundColorLabel", "backgroundColorButton");
    backgroundColorButton->setMinimumSize(48, 24);
    // Without an alignment a widget may fill its whole grid cell; aligned left, the button keeps
    // its own size in a wide dock.
    gridLayout->setAlignment(backgroundColorButton, Qt::AlignLeft);

    autoSDSettings = rows.field<QToolButton>(17, &label_4, "label_4", "autoSDSettings");
    // The leading colon makes this a path into the resources compiled into the program, not a file
    // on disk.
    autoSDSettings->setIcon(QIcon(QStringLiteral(":/resources/glyphicons_019_cogwheel.png")));
    gridLayout->setAlignment(autoSDSettings, Qt::AlignLeft);

    // Each call places its second widget right after its first, so the calls form a chain: every
    // one starts from the widget the previous one has placed. A new field has to be linked in at
    // its place, with the following call starting from it.
    QWidget::setTabOrder(dataFormatComboBox, textureFormatComboBox);
    QWidget::setTabOrder(textureFormatComboBox, javaPackagenameLineEdit);
    QWidget::setTabOrder(javaPackagenameLineEdit, jpgQualitySpinBox);
    QWidget::setTabOrder(jpgQualitySpinBox, pngOptLevel);
    QWidget::setTabOrder(pngOptLevel, dpiSpinBox);
    QWidget::setTabOrder(dpiSpinBox, premultiplyAlphaCheckBox);
    QWidget::setTabOrder(premultiplyAlphaCheckBox, flipPVRCheckBox);
    QWidget::setTabOrder(flipPVRCheckBox, outputFormatComboBox);
    QWidget::setTabOrder(outputFormatComboBox, ditheringComboBox);
    QWidget::setTabOrder(ditheringComboBox, backgroundColorButton);
    QWidget::setTabOrder(backgroundColorButton, autoSDSettings);

    // Runs after the rows exist, because it writes to the labels through their pointers.
    retranslateUi(form);
}

// Sets texts only, so it may be called again for another language without building the form anew.
void OutputSettings::retranslateUi(QWidget* form)
{
    // Looks translations up under the context "OutputSettings", which must match the one in the
    // translation files. The lambda stands in for QObject::tr, which this class lacks.
    const auto tr = [](const char* text) { return QCoreApplication::translate("OutputSettings", text); };

    // Qt passes a tool tip request up to the parent when a widget has no tip of its own, so this
    // text appears over the parts of the form without one.
    form->setToolTip(tr("<p>Choose the data format that matches your game framework.</p>"
                        "<p>If none fits, you can create a data format of your own: an exporter "
                        "description with a template, in the exporter folder set in the preferences.</p>"));

    label_15->setText(tr("Data Format"));
    label_15->setToolTip(tr("<b>Data Format</b><p>Choose the data format your framework supports.</p>"
                            "<p>Own data exporters can be added: put them into the exporter folder "
                            "that the preferences name.</p>"));
    label_17->setText(tr("Data file"));
    // The rule about the main extension is enforced by OutputFileNames::validateMainExtension:
    // texture-ipadhd.plist holds -ipadhd in its file name and passes, texture.plist does not.
    label_17->setToolTip(tr("<b>Data file</b><p>The data file holds the position of every sprite on the sheet.</p>"
                            "<p>Enter the name as an absolute path; the project keeps it relative to the "
                            "project file.</p><p>With AutoSD the name must contain the main extension: for "
                            "the main extension <tt>-ipadhd</tt> a name such as <tt>texture-ipadhd.plist</tt>.</p>"));
    label_16->setText(tr("Texture format"));
    label_16->setToolTip(tr("<b>Texture format</b><p>The file format of the texture.</p>"
                            "<p>Some formats enable further options below.</p>"));
    label_18->setText(tr("Texture file"));
    label_18->setToolTip(tr("<b>Texture file</b><p>The file that receives the sheet's picture.</p>"
                            "<p>Enter the name as an absolute path; the project keeps it relative to the "
                            "project file.</p><p>With AutoSD the name must contain the main extension: for "
                            "the main extension <tt>-ipadhd</tt> a name such as <tt>texture-ipadhd.png</tt>.</p>"));
    javaFileNameLabel->setText(tr("Java file"));
    javaFileNameLabel->setToolTip(tr("<b>Java file</b><p>The Java source file of the AndEngine exporter, with a "
                                     "constant for every sprite.</p><p>Enter the name as an absolute path; the "
                                     "project keeps it relative to the project file.</p>"));
    javaPackageNameLabel->setText(tr("Java package name"));
    javaPackageNameLabel->setToolTip(tr("<b>Java package name</b><p>The package of the Java meta data.</p>"));
    jpgQualityLabel->setText(tr("JPG quality"));
    jpgQualityLabel->setToolTip(tr("<b>JPG quality</b><p>Quality of the lossy JPG compression: higher values give "
                                   "better pictures and larger files.</p><p>Valid range is 0..100</p>"));
    pngOptLevelLabel->setText(tr("Png Opt Level"));
    pngOptLevelLabel->setToolTip(tr("<b>PNG optimization level</b><p>The PNG optimizer tries more combinations of "
                                    "settings the higher the level, to find the smallest file.</p>"
                                    "<p>High levels make publishing slow.</p>"));
    // The dock's onPngOptimizationLevelChanged replaces this text with the level as soon as a
    // project is bound.
    pngOptLevelLabelDetail->setText(tr("TextLabel"));
    dpiLabel->setText(tr("DPI"));
    dpiLabel->setToolTip(tr("<b>DPI</b><p>Sets the DPI value for png and jpg files</p>"
                            "<p>Most game frameworks ignore it.</p>"));
    premultiplyAlphaLabel->setText(tr("Premultiply alpha"));
    premultiplyAlphaLabel->setToolTip(tr("<b>Premultiply alpha</b><p>Every colour value is multiplied by its "
                                         "alpha value.</p><p>Used with cocos2d and PVR textures.</p>"));
    flipPVRLabel->setText(tr("Flip PVR"));
    flipPVRLabel->setToolTip(tr("<b>Flip PVR</b><p>Flips the PVR file vertically.</p>"
                                "<p>Unity requires this. The preview is not flipped.</p>"));
    label_9->setText(tr("Image format"));
    // The limits named here are kept by the dock: PVRTC needs a PVR file and brings power-of-two,
    // square textures with it, and ETC1 goes with PKM. The bit counts are sums over the channels,
    // such as 5 + 6 + 5 = 16 for RGB565.
    label_9->setToolTip(tr("<b>Image format</b><p>The pixel format of the texture file:</p><ul>"
                           "<li><b>RGBA8888</b>: 32 bit, 8 bit per channel and 8 bit transparency; best quality</li>"
                           "<li><b>BGRA8888</b>: as RGBA8888 with red and blue exchanged</li>"
                           "<li><b>RGBA4444</b>: 16 bit, 4 bit per channel and 4 bit transparency; use dithering</li>"
                           "<li><b>RGB888</b>: 24 bit, 8 bit per channel, no transparency</li>"
                           "<li><b>RGB565</b>: 16 bit, 5 bit red and blue, 6 bit green, no transparency</li>"
                           "<li><b>RGBA5551</b>: 16 bit, 5 bit per colour and 1 bit transparency</li>"
                           "<li><b>RGBA5555</b>: 5 bit per channel and 5 bit transparency, stored in 24 bit</li>"
                           "<li><b>PVRTC2, PVRTC4</b>: compressed with 2 or 4 bit per pixel; PVR files only, "
                           "square power-of-2 textures</li>"
                           "<li><b>PVRTC2_NOALPHA, PVRTC4_NOALPHA</b>: the same without transparency</li>"
                           "<li><b>ALPHA</b>: 8 bit transparency only</li>"
                           "<li><b>ALPHA_INTENSITY</b>: 8 bit grey and 8 bit transparency</li>"
                           "<li><b>ETC1</b>: ETC1 compression without transparency; PKM files only</li></ul>"));
    label_10->setText(tr("Dithering"));
    label_10->setToolTip(tr("<b>Dithering</b><p>Reduces banding when colours are reduced to a pixel format with "
                            "fewer bits.</p><p>The variants with alpha also dither the transparency.</p>"));
    backgroundColorLabel->setText(tr("Background color"));
    backgroundColorLabel->setToolTip(tr("<b>Background color</b><p>The colour put behind the sprites in the "
                                        "texture. Transparent by default.</p>"));
    label_4->setText(tr("AutoSD"));
    label_4->setToolTip(tr("<b>AutoSD</b><p>AutoSD makes several variations of the sheet during publish, for "
                           "example with other scaling factors for devices with smaller screens.</p>"
                           "<p>Press the cog wheel button to open the AutoSD dialog.</p>"));
    // Tool buttons show just their icon by default, so the user sees the cog wheel instead of this
    // text.
    autoSDSettings->setText(tr("..."));
}

} // namespace Ui
