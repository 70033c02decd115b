/*
 * Ties four settings forms to one project and keeps their fields consistent. The constructor
 * builds the forms, their items and validators once; setSettings then binds the fields to the
 * project's properties. After that an edit goes through a field into the project, whose change
 * signal returns to a handler here that shows, locks or corrects other fields. m_binding holds
 * back questions and name filling while a project loads, and m_selectingDataFormat and
 * m_changingPixelFormat mark changes in progress. Messages go through m_notices, the naming rules
 * through OutputFileNames.
 */
#include "TextureSettings.h"

#include "AdvancedSettings.h"
#include "GeometrySettings.h"
#include "LayoutSettings.h"
#include "NoticeBoxes.h"
#include "OutputFileNames.h"
#include "OutputSettings.h"
#include "app/autosd/AutoSDSettingsPopup.h"
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "exporters/textures/TextureFormats.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/compound/GFileNameEdit.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/lineedit/GPluggableValidatorCallback.h"
#include "gtools/widgets/sidebar/GCollapsingPanel.h"
#include "gtools/widgets/sidebar/GSideBar.h"
#include "gtools/widgets/sidebar/GSideBarBox.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "gtools/widgets/simple/GSliderUInt.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"
#include "settings/Settings.h"
#include "settings/core/GSettings.h"
#include "settings/model/GEnumInfo.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

namespace {

// Under these two keys runSpecialChecks remembers that the user no longer wants a question. A
// missing key reads as false, so a renamed key makes its question appear again.
const char* const ignoreCocos2dPremultiplyKey = "ignoreCocos2dPremultiplyWarning";
const char* const ignoreCoronaMinUnitKey = "ignoreCoronaMinUnitWarning";

// Texture formats in one group follow the same rules for visible rows and allowed pixel formats.
// Other has none of the format-specific rows.
enum class FormatGroup { Png, Jpg, Pvr, Pkm, Other };

// The three PVR containers differ in packing but share their options, so they fall together here.
// A texture format without a case of its own lands in Other.
FormatGroup formatGroup(SettingsBase::TextureFormat format)
{
    switch (format) {
    case SettingsBase::png: return FormatGroup::Png;
    case SettingsBase::jpg: return FormatGroup::Jpg;
    case SettingsBase::pvr2:
    case SettingsBase::pvr2gz:
    case SettingsBase::pvr2ccz: return FormatGroup::Pvr;
    case SettingsBase::pkm: return FormatGroup::Pkm;
    default: return FormatGroup::Other;
    }
}

// The 16-bit pixel formats, whose reduced colours the dithering setting applies to.
bool isDitheredFormat(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::RGBA4444:
    case SettingsBase::RGB565:
    case SettingsBase::RGBA5551:
    case SettingsBase::RGBA5555: return true;
    default: return false;
    }
}

// The combo box is filled from the same enum table, so this key identifies the item to enable or
// disable.
QString outputFormatKey(SettingsBase::OutputFormat format)
{
    return GEnumInfo<SettingsBase::OutputFormat>::keyFromValue(format);
}

// Label and field are hidden together; when nothing in a grid row is visible, the row closes up.
void setRowVisible(QWidget* label, QWidget* field, bool visible)
{
    label->setVisible(visible);
    field->setVisible(visible);
}

// Puts a form into a new folding box of the side bar; returns the form's grid.
template<typename Form>
QGridLayout* addBox(GSideBar* sideBar, const QString& title, Form* form)
{
    // The box comes first because the form is built on its panel. The forms have no common base
    // class: the template needs just a setupUi and a gridLayout member, and it can return the grid
    // only after setupUi has made it.
    auto* box = new GSideBarBox(title, sideBar);
    form->setupUi(box->panel());
    sideBar->addWidget(box);
    return form->gridLayout;
}

// Appended to a file dialog's filter; the two semicolons separate it from the filter before it.
const QString everything = QStringLiteral(";;Everything (*.*)");

} // namespace

// Builds a dock that works without a project; setSettings supplies one later. The forms are only
// allocated in the initialiser list, and addBox fills them with widgets below.
TextureSettings::TextureSettings(QWidget* parent)
    : QDockWidget(parent)
    , m_autoSDPopup(nullptr)
    , m_advanced(new Ui::AdvancedSettings)
    , m_output(new Ui::OutputSettings)
    , m_layout(new Ui::LayoutSettings)
    , m_geometry(new Ui::GeometrySettings)
    , m_notices(std::make_unique<NoticeBoxes>())
{
    // QMainWindow saves and restores a dock's position by its object name, so renaming it loses
    // the stored layout.
    setObjectName(QStringLiteral("TextureSettings"));
    setWindowTitle(QStringLiteral("TextureSettings"));
    // The dock can be moved and floated but not closed, since the closable feature is left out.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    auto* sideBar = new GSideBar(this);
    sideBar->setFrameShape(QFrame::NoFrame);
    // The side bar keeps room for its scroll bar only when the bar has a minimum width.
    sideBar->verticalScrollBar()->setMinimumWidth(sideBar->verticalScrollBar()->sizeHint().width());
    setWidget(sideBar);
    // The order of these four calls is the order of the boxes in the side bar.
    collectLabels(addBox(sideBar, tr("Output"), m_output));
    collectLabels(addBox(sideBar, tr("Geometry"), m_geometry));
    collectLabels(addBox(sideBar, tr("Layout"), m_layout));
    collectLabels(addBox(sideBar, tr("Advanced"), m_advanced));
    // Needs the labels of all four boxes, because the widest one decides the width for the rest.
    alignLabels();
    fillComboBoxes();
    addValidators();

    // Exists before the widgets are connected, as the cog wheel's handler uses it without a test.
    m_autoSDPopup = new AutoSDSettingsPopup(this);
    connectWidgets();
}

// The four form objects are mere holders of pointers, so deleting them leaves the widgets to their
// Qt parents. The popup is a child of the dock; deleting it here takes it off the dock's list of
// children, so it is not deleted twice.
TextureSettings::~TextureSettings()
{
    delete m_autoSDPopup;
    delete m_advanced;
    delete m_output;
    delete m_layout;
    delete m_geometry;
}

void TextureSettings::collectLabels(const QGridLayout* grid)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        // Null for an empty cell, as in the unused rows of the output form. Items that are layouts
        // or other widgets are passed over too, so the list holds labels only.
        QLayoutItem* item = grid->itemAtPosition(row, 0);
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
            m_labels.append(label);
    }
}

// The fields of all four boxes line up behind labels of one width.
void TextureSettings::alignLabels()
{
    // Two passes: find the widest label, then give its width to all. With hints of 60, 90 and 75
    // each label becomes 90 wide. Equal minimum and maximum fix the width. Hidden labels count as
    // well, so the columns stay put when rows appear. The label texts must be set by now, which
    // setupUi has done.
    int width = 0;
    for (const QLabel* label : qAsConst(m_labels))
        width = std::max(width, label->minimumSizeHint().width());
    for (QLabel* label : qAsConst(m_labels)) {
        label->setMinimumWidth(width);
        label->setMaximumWidth(width);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Runs before any binding, so the boxes already hold their items when a project's value has to be
// shown. The items are the key names of the enums, and the boxes are later bound to properties
// that carry such names.
void TextureSettings::fillComboBoxes()
{
    m_output->textureFormatComboBox->addItems(*GEnumInfo<SettingsBase::TextureFormat>::instance());
    m_geometry->scaleModeComboBox->addItems(*GEnumInfo<ScaleMode>::instance());
    m_geometry->freeSizeMode->addItems(*GEnumInfo<AlgorithmSettings::AlgorithmFreeSizeMode>::instance());
    m_geometry->sizeConstraintsComboBox->addItems(*GEnumInfo<AlgorithmSettings::SizeConstraints>::instance());
    m_advanced->filteringXComboBox->addItems(*GEnumInfo<LibGDXFiltering::Filtering>::instance());
    m_advanced->filteringYComboBox->addItems(*GEnumInfo<LibGDXFiltering::Filtering>::instance());
    m_advanced->filteringMinComboBox->addItems(*GEnumInfo<AndEngine::MinFilter>::instance());
    m_advanced->filteringMagComboBox->addItems(*GEnumInfo<AndEngine::MagFilter>::instance());
    m_advanced->wrapTComboBox->addItems(*GEnumInfo<AndEngineWrap::Wrap>::instance());
    m_advanced->wrapSComboBox->addItems(*GEnumInfo<AndEngineWrap::Wrap>::instance());
    m_output->ditheringComboBox->addItems(*GEnumInfo<SettingsBase::DitherType>::instance());
    m_layout->algorithmComboBox->addItems(*GEnumInfo<AlgorithmSettings::AlgorithmId>::instance());
    m_layout->basicSortBy->addItems(*GEnumInfo<AlgorithmBasicSettings::SortBy>::instance());
    m_layout->basicOrder->addItems(*GEnumInfo<AlgorithmBasicSettings::Order>::instance());
    m_layout->maxRectsHeuristics->addItems(*GEnumInfo<AlgorithmMaxRectsSettings::Heuristic>::instance());
    m_output->outputFormatComboBox->addItems(*GEnumInfo<SettingsBase::OutputFormat>::instance());
    m_layout->trimCropComboBox->addItems(*GEnumInfo<SpriteSettings::TrimMode>::instance());

    // Each entry shows the exporter's display name but carries its id, which is what the project
    // stores as its data format.
    const QList<const DataExporter*> exporters = DataExporterRegistry::instance().sortedForDisplay();
    for (const DataExporter* exporter : exporters)
        m_output->dataFormatComboBox->addItem(QIcon(), exporter->displayName(), exporter->name());

    // The named factors are target width over source width: 960 / 1024 = 0.9375, and 640 / 1536 =
    // 0.41667 to five decimals. Other values can come from a project or the user and are judged by
    // validateScale.
    const QList<QPair<const char*, double>> scales = {
        {"1.0", 1.0}, {"0.93750 (1024 -> 960)", 0.9375}, {"0.83333 ( 768 -> 640)", 0.83333},
        {"0.5", 0.5}, {"0.46875 (2048 -> 960)", 0.46875}, {"0.41667 (1536 -> 640)", 0.41667}};
    for (const auto& scale : scales)
        m_geometry->scaleComboBox->addItem(QString::fromLatin1(scale.first), scale.second);
}

// The checks call back into the dock and read the project bound at the time of the
// check, so they are plugged in once for the dock's life.
void TextureSettings::addValidators()
{
    m_geometry->maxTextureSize->addValidator(
        new GPluggableValidatorCallback<QSize, TextureSettings>(this, &TextureSettings::alwaysValidSize));
    // The verdict depends on the project's size constraints, so bindSizeFields also has the field
    // checked again when those change.
    m_geometry->fixedTextureSize->addValidator(
        new GPluggableValidatorCallback<QSize, TextureSettings>(this, &TextureSettings::validateFixedSize));
    m_output->textureFileName->lineEdit()->addValidator(
        new GPluggableValidatorCallback<QString, TextureSettings>(this, &TextureSettings::validateTextureFileName));
    // The data file name gets the main extension check alone. A wrong ending is not refused here
    // but corrected afterwards in dataFileNameChanged.
    m_output->dataFileName->lineEdit()->addValidator(
        new GPluggableValidatorCallback<QString, TextureSettings>(this, &TextureSettings::validateMainExtension));
    m_geometry->scaleComboBox->addValidator(
        new GPluggableValidatorCallback<double, TextureSettings>(this, &TextureSettings::validateScale));
}

// Connections between the dock's own widgets, made once.
void TextureSettings::connectWidgets()
{
    connect(m_output->autoSDSettings, &QToolButton::clicked, this, &TextureSettings::on_autoSDSettings_clicked);
    connect(m_output->backgroundColorButton, &GColorButton::colorChanged, this,
            &TextureSettings::currentColorChanged);
    connect(m_geometry->fixedTextureSize, &GSizeWidget::sizeChanged, this, &TextureSettings::fixedSizeChanged);
    // One chosen name fills the others: a texture name offers itself to the data and Java names, a
    // Java name to the texture and data names. The data name does so through the project's signal,
    // in dataFileNameChanged. Since the populate methods touch empty names only, these links
    // cannot go round in circles.
    connect(m_output->textureFileName, &GNameEditBase::nameChanged, this, &TextureSettings::populateDataName);
    connect(m_output->textureFileName, &GNameEditBase::nameChanged, this, &TextureSettings::populateJavaName);
    connect(m_output->javaFileName, &GNameEditBase::nameChanged, this, &TextureSettings::populateTextureName);
    connect(m_output->javaFileName, &GNameEditBase::nameChanged, this, &TextureSettings::populateDataName);
}

// Takes ownership and replaces the boxes made in the constructor. It must not be null, as the
// notices are used without a test, and it has to come before setSettings to receive the notices of
// loading.
void TextureSettings::setNoticeBoxes(std::unique_ptr<NoticeBoxes> notices)
{
    m_notices = std::move(notices);
}

// Makes the dock show another project. With null it just drops the pointer, after which handlers
// that need a project return early. The project must outlive its time here, as the dock keeps a
// plain pointer.
void TextureSettings::setSettings(Settings* settings)
{
    m_settings = settings;
    if (!settings)
        return;
    {
        // While this is true the handlers ask no questions and derive no file names, so opening a
        // project does not fill its empty names. The old value returns at the end of the block,
        // before the one round of checks below.
        QScopedValueRollback<bool> binding(m_binding, true);
        bindOptionFields();
        bindSizeFields();
        bindFileAndFormatFields();
        bindScaleFields();
        m_autoSDPopup->setSettings(settings);
        bindAlgorithmAndFormatOptions();
        // Repeated now that all format fields are bound: the first pass, from
        // onTextureFormatChanged, ran before the pixel format box was tied to the project.
        updateTextureFeatures();
        // The change signal reports later changes only, so the present state is applied by hand.
        forceSquared(settings->algorithmSettings()->forceSquared());
    }
    // One round of notices for the whole project, once every field shows it.
    runSpecialChecks(false);
}

// Plain fields with no rules attached: edit and property follow each other. The property names are
// strings, which the compiler does not check against the settings classes. Some belong to the
// project, others to its global sprite settings, so the object matters as much as the name.
void TextureSettings::bindOptionFields()
{
    Settings* settings = m_settings;
    SpriteSettings* sprite = settings->globalSpriteSettings();
    m_layout->borderPaddingSpinBox->connectToProperty(settings, "borderPadding");
    m_layout->innerPaddingSpinBox->connectToProperty(sprite, "innerPadding");
    m_layout->shapePaddingSpinBox->connectToProperty(settings, "shapePadding");
    m_layout->extrudeSpinBox->connectToProperty(sprite, "extrude");
    m_layout->trimThresholdSpinBox->connectToProperty(sprite, "trimThreshold");
    m_layout->allowRotationCheckBox->connectToProperty(settings, "allowRotation");
    m_layout->enableAutoAliasCheckBox->connectToProperty(settings, "autoAliasEnabled");
    m_layout->heuristicMaskCheckBox->connectToProperty(sprite, "heuristicMask");
    m_layout->reduceBorderArtifactsCheckBox->connectToProperty(settings, "reduceBorderArtifacts");
    // The property behind this field is called shapeDebug; the names of field and property are not
    // always alike.
    m_layout->shapeOutlinesCheckBox->connectToProperty(settings, "shapeDebug");
    m_layout->trimCropComboBox->connectToProperty(sprite, "trimModeName");
    m_output->jpgQualitySpinBox->connectToProperty(settings, "jpgQuality");
    m_output->dpiSpinBox->connectToProperty(settings, "dpi");
    m_output->flipPVRCheckBox->connectToProperty(settings, "flipPVR");
    m_output->premultiplyAlphaCheckBox->connectToProperty(settings, "premultiplyAlpha");
}

// The size fields and what they depend on.
void TextureSettings::bindSizeFields()
{
    Settings* settings = m_settings;
    AlgorithmSettings* algorithm = settings->algorithmSettings();
    // A project may be set more than once. UniqueConnection then refuses a second, identical
    // connection, which would run the handler twice per change. It works with member functions,
    // not with lambdas.
    connect(settings, &SettingsBase::onPngOptimizationLevelChanged, this,
            &TextureSettings::onPngOptimizationLevelChanged, Qt::UniqueConnection);
    m_output->pngOptLevel->setRange(0, 7);
    m_output->pngOptLevel->connectToProperty(settings, "pngOptimizationLevel");
    // Shows the text for the level already stored; without this call it would stay unset until the
    // level changed.
    onPngOptimizationLevelChanged(settings->pngOptimizationLevel());

    m_advanced->trimSpriteNamesCheckBox->connectToProperty(settings, "trimSpriteNames");
    m_geometry->freeSizeMode->connectToProperty(algorithm, "freeSizeModeName");
    m_geometry->sizeConstraintsComboBox->connectToProperty(algorithm, "sizeConstraintsName");
    m_geometry->forceSquaredCheckBox->connectToProperty(algorithm, "forceSquared");
    m_geometry->forceWordAlignedCheckBox->connectToProperty(algorithm, "forceWordAligned");

    GSizeWidget* maxSize = m_geometry->maxTextureSize;
    GSizeWidget* fixedSize = m_geometry->fixedTextureSize;
    // The same size may be right under one constraint and wrong under another, so the size fields
    // are checked again when a constraint changes, without the user touching them. A fixed 512 x
    // 512 passes under POT and fails under NPOT.
    connect(algorithm, &AlgorithmSettings::onSizeConstraintsChanged, maxSize, &GSizeWidget::validate, Qt::UniqueConnection);
    connect(algorithm, &AlgorithmSettings::onForceSquaredChanged, maxSize, &GSizeWidget::validate, Qt::UniqueConnection);
    connect(algorithm, &AlgorithmSettings::onForceWordAlignedChanged, maxSize, &GSizeWidget::validate, Qt::UniqueConnection);
    connect(algorithm, &AlgorithmSettings::onSizeConstraintsChanged, fixedSize, &GSizeWidget::validate, Qt::UniqueConnection);
    connect(algorithm, &AlgorithmSettings::onForceWordAlignedChanged, fixedSize, &GSizeWidget::validate, Qt::UniqueConnection);
    connect(algorithm, &AlgorithmSettings::onForceSquaredChanged, this, &TextureSettings::forceSquared, Qt::UniqueConnection);

    m_output->javaPackagenameLineEdit->connectToProperty(settings->andEngine(), "packageName");
    maxSize->connectToProperty(settings, "maxTextureSize");
    // Set before the binding, so that a project without a fixed size can bring its empty value
    // into the field.
    fixedSize->setAllowEmpty(true);
    fixedSize->connectToProperty(settings, "fixedTextureSize");
}

// The output files and formats; each format's rules run once its field is bound.
void TextureSettings::bindFileAndFormatFields()
{
    Settings* settings = m_settings;
    GFileNameEdit* textureFile = m_output->textureFileName;
    textureFile->connectToProperty(settings, "textureFileName");
    textureFile->setDialogTitle(tr("Select a texture file name"));
    // The main extension is edited elsewhere, yet the verdict on this name depends on it:
    // sheet-hd.png is fine with -hd and fails once the main extension is -ipadhd.
    connect(settings, &SettingsBase::onMainExtensionChanged, textureFile, &GNameEditBase::revalidate, Qt::UniqueConnection);

    m_output->textureFormatComboBox->connectToProperty(settings, "textureFormatName");
    connect(settings, &SettingsBase::onTextureFormatChanged, this, &TextureSettings::onTextureFormatChanged,
            Qt::UniqueConnection);
    // Called by hand for the format already stored. It brings the file name's extension, the
    // visible rows and the dialog filter in line, and stays quiet because m_binding is set.
    onTextureFormatChanged(settings->textureFormat());

    GFileNameEdit* dataFile = m_output->dataFileName;
    dataFile->connectToProperty(settings, "dataFileName");
    dataFile->setDialogTitle(tr("Select a data file name"));
    connect(settings, &SettingsBase::onMainExtensionChanged, dataFile, &GNameEditBase::revalidate, Qt::UniqueConnection);
    connect(settings, &SettingsBase::onDataFileNameChanged, this, &TextureSettings::dataFileNameChanged,
            Qt::UniqueConnection);

    GFileNameEdit* javaFile = m_output->javaFileName;
    javaFile->connectToProperty(settings->andEngine(), "javaFileName");
    javaFile->setDialogTitle(tr("Select a java file name"));
    javaFile->setDialogFileTypes(tr("Java file (*.java)"));

    m_output->outputFormatComboBox->connectToProperty(settings, "outputFormatName");
    // Goes through pixelFormatChanged and not straight to updateTextureFeatures, so that the
    // latter knows it runs inside a pixel format change.
    connect(settings, &SettingsBase::onOutputFormatChanged, this, &TextureSettings::pixelFormatChanged,
            Qt::UniqueConnection);
    m_output->ditheringComboBox->connectToProperty(settings, "ditherTypeName");

    // Before the box is bound, because its items carry the exporters' current ids and would not
    // match an older one.
    upgradeDeprecatedDataFormat();
    connect(settings, &SettingsBase::onDataFormatChanged, this, &TextureSettings::onDataFormatChanged,
            Qt::UniqueConnection);
    m_output->dataFormatComboBox->connectToProperty(settings, "dataFormat");
    onDataFormatChanged(settings->dataFormat());

    connect(settings, &SettingsBase::onBackgroundColorChanged, this, &TextureSettings::showBackgroundColor,
            Qt::UniqueConnection);
    showBackgroundColor(settings->backgroundColor());
}

// A project naming a data format by an older name of an exporter gets the exporter's id.
void TextureSettings::upgradeDeprecatedDataFormat()
{
    const DataExporterRegistry& registry = DataExporterRegistry::instance();
    const QString stored = m_settings->dataFormat();
    // A current id needs no upgrade; the usual case ends here without a message.
    if (registry.exporterIds().contains(stored))
        return;
    // An id that no exporter answers to is left in the project. The call of onDataFormatChanged
    // that follows the binding reports it.
    const DataExporter* exporter = registry.exporter(stored);
    if (!exporter)
        return;
    m_notices->information(this, tr("Exporter info upgraded"),
                           tr("<p>The .ams uses the deprecated exporter id <tt>%1</tt> which is now converted "
                              "to the new id <tt>%2</tt></p><p>Just save the .ams file to avoid this "
                              "information message</p>")
                               .arg(stored, exporter->name()));
    m_settings->selectDataFormat(exporter->name());
}

void TextureSettings::bindScaleFields()
{
    SpriteSettings* sprite = m_settings->globalSpriteSettings();
    m_geometry->scaleModeComboBox->connectToProperty(sprite, "scaleModeName");
    m_geometry->scaleComboBox->connectToProperty(sprite, "scale");
}

// The options of every algorithm and framework are bound, also those of the ones not chosen.
// Choosing another changes their visibility only, so their values stay in the project.
void TextureSettings::bindAlgorithmAndFormatOptions()
{
    Settings* settings = m_settings;
    AlgorithmSettings* algorithm = settings->algorithmSettings();
    m_layout->algorithmComboBox->connectToProperty(algorithm, "algorithmName");
    connect(algorithm, &AlgorithmSettings::onAlgorithmChanged, this, &TextureSettings::algorithmChanged,
            Qt::UniqueConnection);
    // Sets the visible rows for the stored algorithm, which no signal announces.
    algorithmChanged(algorithm->algorithm());
    m_layout->maxRectsHeuristics->connectToProperty(algorithm->maxRects(), "heuristicName");
    m_layout->basicOrder->connectToProperty(algorithm->basic(), "orderName");
    m_layout->basicSortBy->connectToProperty(algorithm->basic(), "sortByName");
    m_advanced->filteringXComboBox->connectToProperty(settings->libGdx()->filtering(), "xName");
    m_advanced->filteringYComboBox->connectToProperty(settings->libGdx()->filtering(), "yName");
    m_advanced->wrapTComboBox->connectToProperty(settings->andEngine()->wrap(), "tName");
    m_advanced->wrapSComboBox->connectToProperty(settings->andEngine()->wrap(), "sName");
    m_advanced->filteringMagComboBox->connectToProperty(settings->andEngine(), "magFilterName");
    m_advanced->filteringMinComboBox->connectToProperty(settings->andEngine(), "minFilterName");
    m_advanced->textureSubPathLineEdit->connectToProperty(settings, "textureSubPath");
    m_layout->commonDivisorX->connectToProperty(settings, "commonDivisorX");
    m_layout->commonDivisorY->connectToProperty(settings, "commonDivisorY");
}

// Null has two causes: no project is set, or its data format names an exporter that is not
// registered. Callers test for both at once.
const DataExporter* TextureSettings::currentExporter() const
{
    return m_settings ? DataExporterRegistry::instance().exporter(m_settings->dataFormat()) : nullptr;
}

// Brings rows and pixel formats in line with the texture format. It runs on a change of either
// format and when a project is bound. It reads everything from the project, so it can be repeated,
// but it may also store values: ETC1 for PKM, and the size rules for PVRTC.
void TextureSettings::updateTextureFeatures()
{
    if (!m_settings)
        return;
    const FormatGroup group = formatGroup(m_settings->textureFormat());
    const bool pvrtc = isPvrtcFormat(m_settings->outputFormat());
    const bool png = group == FormatGroup::Png;
    const bool jpg = group == FormatGroup::Jpg;
    const bool pvr = group == FormatGroup::Pvr;
    const bool pkm = group == FormatGroup::Pkm;

    // PNG shows the optimization level and DPI, JPG shows quality and DPI, the PVR formats show
    // the flip option; for the rest all four rows are hidden.
    setRowVisible(m_output->jpgQualityLabel, m_output->jpgQualitySpinBox, jpg);
    setRowVisible(m_output->pngOptLevelLabel, m_output->pngOptLevel, png);
    m_output->pngOptLevelLabelDetail->setVisible(png);
    setRowVisible(m_output->dpiLabel, m_output->dpiSpinBox, png || jpg);
    setRowVisible(m_output->flipPVRLabel, m_output->flipPVRCheckBox, pvr);

    // PVRTC dictates both values further down, so the fields are locked to keep the user from
    // undoing them.
    m_geometry->forceSquaredCheckBox->setEnabled(!pvrtc);
    m_geometry->sizeConstraintsComboBox->setEnabled(!pvrtc);

    GEnumComboBox* pixelFormats = m_output->outputFormatComboBox;
    // Cleared first; the two conflicts below set it again if they still exist.
    pixelFormats->setError(QString());
    pixelFormats->setItemEnabled(outputFormatKey(SettingsBase::ETC1), pkm);
    if (pkm) {
        // Inside the pixel format's own change the rest of that change would announce
        // the old format after ours, and the fields would write it back: store ETC1
        // once the change is over.
        if (m_changingPixelFormat && m_settings->outputFormat() != SettingsBase::ETC1)
            QMetaObject::invokeMethod(this, &TextureSettings::updateTextureFeatures, Qt::QueuedConnection);
        else
            m_settings->setOutputFormat(SettingsBase::ETC1);
    } else if (m_settings->outputFormat() == SettingsBase::ETC1) {
        // The conflict is shown but not resolved: the pixel format stays as stored until the user
        // picks another one.
        pixelFormats->setError(tr("ETC1 can only be used with PKM file format"));
    }
    // ETC1 is the one choice for PKM, so there is nothing to select.
    pixelFormats->setEnabled(!pkm);

    for (SettingsBase::OutputFormat format : {SettingsBase::PVRTC2, SettingsBase::PVRTC2_NOALPHA,
                                              SettingsBase::PVRTC4, SettingsBase::PVRTC4_NOALPHA})
        pixelFormats->setItemEnabled(outputFormatKey(format), pvr);
    // A PNG texture with PVRTC4, for example, keeps its setting and gets this error. Choosing a
    // PVR texture format clears it.
    if (!pvr && pvrtc)
        pixelFormats->setError(tr("PVRTC compression can only be used with PVR file format"));

    // Read again: a PKM texture may have just taken ETC1.
    const SettingsBase::OutputFormat pixelFormat = m_settings->outputFormat();
    if (isPvrtcFormat(pixelFormat)) {
        // Stored in the project, not in the fields: these are bound to the properties, and the
        // squared state also reaches the size fields through forceSquared.
        m_settings->algorithmSettings()->setSizeConstraints(AlgorithmSettings::POT);
        m_settings->algorithmSettings()->setForceSquared(true);
    }
    m_output->ditheringComboBox->setEnabled(isDitheredFormat(pixelFormat));
}

// Restoring the old value instead of writing false matters for nested changes: storing a pixel
// format from within can lead here again, and the outer call still has to see true afterwards.
void TextureSettings::pixelFormatChanged()
{
    QScopedValueRollback<bool> changing(m_changingPixelFormat, true);
    updateTextureFeatures();
}

// Shows the options that the exporter can use and withdraws settings it does not support. It
// changes the project for rotation and trimming only; options that get hidden keep their values.
void TextureSettings::updateExporterFeatures(const QString& exporterName)
{
    if (!m_settings)
        return;
    const DataExporter* exporter = DataExporterRegistry::instance().exporter(exporterName);
    GEnumComboBox* dataFormats = m_output->dataFormatComboBox;
    // Without an exporter there are no abilities to go by, so the fields stay as the previous
    // exporter left them and the data format box is marked.
    if (!exporter) {
        m_notices->critical(this, tr("Exporter does not exist"),
                            tr("Exporter with id <tt>%1</tt> does not exist!<br/>Please install the exporter "
                               "and point the path in the preferences to its location<br/>")
                                .arg(exporterName));
        dataFormats->setError(tr("Exporter <tt>%1</tt> not found").arg(exporterName));
        return;
    }
    dataFormats->setError(QString());

    const bool rotation = exporter->supportsRotation();
    if (!rotation) {
        // The project's value is cleared along with the tick, so rotation cannot stay on behind a
        // disabled box. An exporter that supports rotation enables the box again but does not
        // restore the tick.
        m_layout->allowRotationCheckBox->setChecked(false);
        m_settings->setAllowRotation(false);
    }
    m_layout->allowRotationCheckBox->setEnabled(rotation);
    m_layout->allowRotationLabel->setEnabled(rotation);

    SpriteSettings* sprite = m_settings->globalSpriteSettings();
    // Trim relies on the data file to carry the original size. The crop modes do not, so they
    // remain allowed for an exporter without trimming support.
    if (!exporter->supportsTrimming() && sprite->trimMode() == SpriteSettings::Trim)
        sprite->setTrimMode(SpriteSettings::None);

    const bool libGdx = exporter->hasLibGdxOptions();
    m_advanced->filteringXComboBox->setVisible(libGdx);
    m_advanced->filteringYComboBox->setVisible(libGdx);
    m_advanced->filteringLabel->setVisible(libGdx);

    const bool andEngine = exporter->hasAndEngineOptions();
    // These options lie in two boxes, the Advanced and the Output one, and have to appear and
    // vanish together.
    const QList<QWidget*> andEngineWidgets = {
        m_advanced->filteringMagComboBox, m_advanced->filteringMinComboBox, m_advanced->wrapTComboBox,
        m_advanced->wrapSComboBox, m_advanced->javaWrapLabel, m_advanced->magFilterLabel,
        m_advanced->minFilterLabel, m_output->javaFileNameLabel, m_output->javaFileName,
        m_output->javaPackagenameLineEdit, m_output->javaPackageNameLabel};
    for (QWidget* widget : andEngineWidgets)
        widget->setVisible(andEngine);

    setRowVisible(m_advanced->textureSubPathLabel, m_advanced->textureSubPathLineEdit,
                  exporter->supportsTextureSubPath());
    setRowVisible(m_advanced->trimSpriteNamesLabel, m_advanced->trimSpriteNamesCheckBox,
                  exporter->supportsTrimSpriteNames());
}

// Carries a new texture format through to the file name, the notices, the dependent fields and the
// file dialog. Binding calls it directly for the stored format.
void TextureSettings::onTextureFormatChanged(SettingsBase::TextureFormat format)
{
    if (!m_settings)
        return;
    // An existing name gets the new format's extension, so it keeps passing
    // validateTextureFileName. An empty one stays empty and is not turned into a bare extension.
    const QString name = m_settings->textureFileName().toString();
    if (!name.isEmpty())
        m_settings->setTextureFileName(GFileName(replaceTextureExtension(name, format)));
    // While a project is bound its fields are not yet complete; setSettings runs the checks once
    // at the end instead.
    if (!m_binding)
        checkSpecialInfo();
    updateTextureFeatures();
    m_output->textureFileName->setDialogFileTypes(textureFormatFilter(format) + everything);
}

void TextureSettings::onDataFormatChanged(const QString& exporterName)
{
    // Storing the id below announces the change again; this call does the work.
    if (!m_settings || m_selectingDataFormat)
        return;
    const DataExporter* exporter = DataExporterRegistry::instance().exporter(exporterName);
    // Done even without an exporter, so that the dialog does not keep the filter of the previous
    // format.
    m_output->dataFileName->setDialogFileTypes((exporter ? exporter->fileFilter() : QString()) + everything);
    if (exporter) {
        // Stores the exporter's own id, which may differ from the name passed in. The guard stays
        // up during that call only, and later changes come through again.
        QScopedValueRollback<bool> selecting(m_selectingDataFormat, true);
        m_settings->selectDataFormat(exporter->name());
    }
    updateExporterFeatures(exporterName);
    // A missing exporter has just been reported; one box per change is enough.
    if (!exporter)
        return;
    if (!m_binding)
        checkSpecialInfo();

    const QFileInfo dataFile(m_settings->dataFileName().toString());
    const QString extension = exporter->fileExtension();
    // The data file follows the format: with the extension json, sheet.v2.plist becomes
    // sheet.v2.json, since only the last suffix is exchanged. A name without a base, including an
    // empty one, is left alone, or it would turn into a bare extension.
    if (dataFile.suffix() != extension && !dataFile.completeBaseName().isEmpty()) {
        m_settings->setDataFileName(
            GFileName(QStringLiteral("%1/%2.%3").arg(dataFile.path(), dataFile.completeBaseName(), extension)));
    }
}

// The form of the checks for a single change by the user. It also speaks up about a missing
// exporter, which setSettings leaves out because binding has already reported it.
void TextureSettings::checkSpecialInfo()
{
    runSpecialChecks(true);
}

// Looks for combinations of exporter and settings known to cause trouble, and asks before it
// changes anything. A question appears only while its combination exists, so accepting a proposal
// also ends its question.
void TextureSettings::runSpecialChecks(bool reportMissingExporter)
{
    if (!m_settings)
        return;
    const DataExporter* exporter = currentExporter();
    if (!exporter) {
        if (reportMissingExporter) {
            m_notices->warning(this, tr("Exporter not found"),
                               tr("The data exporter with the id \"%1\" was not found on this system.<br/>"
                                  "Please select another one on the left pane or install the exporter")
                                   .arg(m_settings->dataFormat()));
        }
        return;
    }
    const bool pvr = formatGroup(m_settings->textureFormat()) == FormatGroup::Pvr;
    // A change of texture format runs these checks before updateTextureFeatures, so the row is
    // switched here for the Unity question to refer to a visible option.
    setRowVisible(m_output->flipPVRLabel, m_output->flipPVRCheckBox, pvr);
    const QString id = exporter->name();

    // This question has no check box: after Ignore it returns at the next check for as long as
    // flipping is off.
    if (id == QLatin1String("unity") && pvr && !m_settings->flipPVR()) {
        if (m_notices->askToApply(this, tr("PVR flipping"),
                                  tr("When using PVR format with Unity you must also activate PVR flipping.<br/>"
                                     "Unity requires the PVRs to be upside down.")))
            m_settings->setFlipPVR(true);
    }

    if (id == QLatin1String("cocos2d") && pvr && !m_settings->premultiplyAlpha()
        && !GSettings().value(QLatin1String(ignoreCocos2dPremultiplyKey), false).toBool()) {
        // Starts as false, which is also the stored value, since a stored true has kept the code
        // from getting here.
        bool dontShowAgain = false;
        const bool apply = m_notices->askWithCheckBox(
            this, tr("PVR premultiplication"),
            tr("When using PVR format with cocos2d you should also consider activating premultiplying alpha.<br/>"
               "This will avoid black halos around transparent parts of the sprites.<br/><br/>"
               "This also requires setting<br/><br/>"
               "<tt>[CCTexture2D PVRImagesHavePremultipliedAlpha:YES];</tt><br/><br/>in your source code!"),
            tr("Don't show this warning again"), &dontShowAgain);
        // Stored for either answer, so the question can be silenced while its proposal is
        // declined.
        GSettings().setValue(QLatin1String(ignoreCocos2dPremultiplyKey), dontShowAgain);
        if (apply)
            m_settings->setPremultiplyAlpha(true);
    }

    // The proposal is made only for the trim mode that keeps the original size and only while the
    // common divisor over the scalings is odd. The stored answer is read last, after the project
    // has shown that the question applies.
    if (id == QLatin1String("corona-imagesheet")
        && m_settings->globalSpriteSettings()->trimMode() == SpriteSettings::Trim
        && m_settings->commonScaleDivisor() % 2 != 0
        && !GSettings().value(QLatin1String(ignoreCoronaMinUnitKey), false).toBool()) {
        // A smaller fraction needs a larger divisor: 1 gives 2, and 0.5 gives 4. Rounding to the
        // nearest integer removes the tail of inexact fractions: 2 / 0.33333 is 6.00006 and
        // becomes 6.
        const long divisor = std::lround(2.0 / m_settings->commonBaseFraction());
        bool dontShowAgain = false;
        const bool apply = m_notices->askWithCheckBox(
            this, tr("Trimming in CoronaSDK"),
            tr("There seems to be a problem with odd sized trimmed sprites in CoronaSDK.<br/>"
               "Animated sprites jitter 1px to the left and right.<br/>"
               "You can fix this by setting common divisor to a value which is divisible by 2 for all AutoSD "
               "scalings.<br/>CommonDivisor=%1 will achieve this.<br/><br/>Should I set the value for you?")
                .arg(divisor),
            tr("Don't show this warning again"), &dontShowAgain);
        GSettings().setValue(QLatin1String(ignoreCoronaMinUnitKey), dontShowAgain);
        if (apply) {
            // Both directions get the same value, replacing whatever was set for them.
            m_settings->setCommonDivisorX(uint(divisor));
            m_settings->setCommonDivisorY(uint(divisor));
        }
    }
}

// An algorithm other than these two would hide all three rows. Only the visibility changes; the
// hidden options keep their values in the project.
void TextureSettings::algorithmChanged(AlgorithmSettings::AlgorithmId algorithm)
{
    const bool maxRects = algorithm == AlgorithmSettings::MaxRects;
    const bool basic = algorithm == AlgorithmSettings::Basic;
    setRowVisible(m_layout->maxRectsHeuristicsLabel, m_layout->maxRectsHeuristics, maxRects);
    setRowVisible(m_layout->basicOrderLabel, m_layout->basicOrder, basic);
    setRowVisible(m_layout->basicSortByLabel, m_layout->basicSortBy, basic);
}

// Reaches both size fields, so that neither can hold a rectangle while the project asks for
// squares.
void TextureSettings::forceSquared(bool squared)
{
    m_geometry->fixedTextureSize->setSquared(squared);
    m_geometry->maxTextureSize->setSquared(squared);
}

// A fixed dimension makes the maximum of that dimension meaningless.
void TextureSettings::fixedSizeChanged(const QSize& size)
{
    // Judged for each dimension: a fixed size of 512 x 0 locks the maximum width and leaves the
    // maximum height open. A value below 1 means that the dimension is not fixed.
    m_geometry->maxTextureSize->setWidthEnabled(size.width() < 1);
    m_geometry->maxTextureSize->setHeightEnabled(size.height() < 1);
}

// Acts on true only; false leaves the fields as they are. All three get the message because a
// larger maximum, a larger fixed size or a smaller scale can each solve the problem.
void TextureSettings::textureTooSmall(bool tooSmall)
{
    if (!tooSmall)
        return;
    const QString message = tr("Texture size too small");
    m_geometry->maxTextureSize->setError(message);
    m_geometry->fixedTextureSize->setError(message);
    m_geometry->scaleComboBox->setError(message);
}

void TextureSettings::onPngOptimizationLevelChanged(uint level)
{
    // Level 0 reads as a word and the others as digits, so 3 gives "3".
    m_output->pngOptLevelLabelDetail->setText(level == 0 ? tr("none") : QString::number(level));
}

void TextureSettings::on_autoSDSettings_clicked()
{
    const QToolButton* button = m_output->autoSDSettings;
    // The middle of the button's right edge in screen coordinates: a button of 24 x 20 gives the
    // local point (24, 10). The popup is placed on the screen, so a position inside the button
    // would not do.
    const QPoint anchor = button->mapToGlobal(QPoint(button->width(), button->height() / 2));
    // Handed over at each opening, so the popup works on the project that is current now.
    m_autoSDPopup->setSettings(m_settings);
    m_autoSDPopup->showAt(anchor);
}

void TextureSettings::chooseDataFileName()
{
    m_output->dataFileName->triggerDialog();
}

void TextureSettings::chooseTextureFileName()
{
    m_output->textureFileName->triggerDialog();
}

// True means that both names are set when it returns. It asks for what is missing, the data file
// first, and gives up at the first dialog that leaves its name empty.
bool TextureSettings::askForMissingOutputNames()
{
    if (!m_settings)
        return false;
    if (m_settings->dataFileName().isEmpty()) {
        chooseDataFileName();
        // Still empty after the dialog means the user cancelled, so the second question is not
        // asked.
        if (m_settings->dataFileName().isEmpty())
            return false;
    }
    // Often already filled by now: choosing a data file sends its name through
    // dataFileNameChanged, which derives the texture name from it.
    if (m_settings->textureFileName().isEmpty()) {
        chooseTextureFileName();
        if (m_settings->textureFileName().isEmpty())
            return false;
    }
    return true;
}

// Corrects the ending of a new data file name first and only then offers it to the Java and
// texture names, so these are derived from a settled name.
void TextureSettings::dataFileNameChanged(const GFileName& name)
{
    const DataExporter* exporter = currentExporter();
    // With the extension plist, /art/sheet.txt gives /art/sheet.plist. If that file exists already
    // the result is empty, and the typed name is kept and passed on.
    const QString derived = exporter ? OutputFileNames::deriveOutputFileName(name, exporter->fileExtension())
                                     : QString();
    if (!derived.isEmpty() && derived != name.toString()) {
        // The extension did not fit the format: the corrected name comes back here.
        m_settings->setDataFileName(GFileName(derived));
        // Storing the corrected name has raised the change signal, and that nested call does the
        // rest.
        return;
    }
    populateJavaName(name);
    populateTextureName(name);
}

void TextureSettings::populateDataName(const GFileName& chosen)
{
    const DataExporter* exporter = currentExporter();
    // Three reasons to leave the name alone: a project is being loaded, no exporter can tell the
    // extension, or the user already has a name.
    if (m_binding || !exporter || !m_settings->dataFileName().isEmpty())
        return;
    const QString derived = OutputFileNames::deriveOutputFileName(chosen, exporter->fileExtension());
    if (!derived.isEmpty())
        m_settings->setDataFileName(GFileName(derived));
}

void TextureSettings::populateTextureName(const GFileName& chosen)
{
    // A name already set is never overwritten, so the first choice wins over later derived ones.
    if (m_binding || !m_settings || !m_settings->textureFileName().isEmpty())
        return;
    const QString extension = textureFormatExtension(m_settings->textureFormat());
    const QString derived = OutputFileNames::deriveOutputFileName(chosen, extension);
    if (!derived.isEmpty())
        m_settings->setTextureFileName(GFileName(derived));
}

// Independent of the chosen exporter: the name is derived even while the Java rows are hidden, and
// it shows up when an AndEngine exporter is selected.
void TextureSettings::populateJavaName(const GFileName& chosen)
{
    if (m_binding || !m_settings || !m_settings->andEngine()->javaFileName().isEmpty())
        return;
    const QString derived = OutputFileNames::deriveOutputFileName(chosen, QStringLiteral("java"));
    if (!derived.isEmpty())
        m_settings->andEngine()->setJavaFileName(GFileName(derived));
}

// The maximum size has no rule of its own; this fills the validator slot of its field.
bool TextureSettings::alwaysValidSize(QSize, QString*)
{
    return true;
}

bool TextureSettings::validateFixedSize(QSize size, QString* error)
{
    // Without a project there are no constraints to break, so the field shows no error.
    if (!m_settings)
        return true;
    return OutputFileNames::validateFixedSize(size, m_settings->algorithmSettings()->sizeConstraints(), error);
}

bool TextureSettings::validateTextureFileName(QString name, QString* error)
{
    if (!m_settings)
        return true;
    // Main extension and format are read at the moment of the check, so the validator plugged in
    // once also serves later projects.
    return OutputFileNames::validateTextureFileName(name, m_settings->mainExtension(), m_settings->textureFormat(),
                                                    error);
}

bool TextureSettings::validateMainExtension(QString name, QString* error)
{
    if (!m_settings)
        return true;
    return OutputFileNames::validateMainExtension(name, m_settings->mainExtension(), error);
}

// The limits are fixed numbers, so no project is needed here.
bool TextureSettings::validateScale(double value, QString* error)
{
    return OutputFileNames::validateScale(value, error);
}

void TextureSettings::showBackgroundColor(uint color)
{
    // The colour is stored as one number with its alpha value. fromRgba keeps that alpha, while
    // the QColor constructor for such a number would make the colour opaque.
    updateColorButton(QColor::fromRgba(color));
}

void TextureSettings::updateColorButton(const QColor& color)
{
    m_output->backgroundColorButton->setColor(color);
}

void TextureSettings::currentColorChanged(const QColor& color)
{
    // The project is the store and its change signal brings the colour back to the button through
    // showBackgroundColor. The dock's own signal goes out even when no project is set.
    if (m_settings)
        m_settings->setBackgroundColor(color.rgba());
    emit changeBackgroundColor(color.rgba());
}
