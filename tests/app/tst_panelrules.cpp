// The settings dock follows the chosen formats: rows shown and hidden, pixel formats
// enabled and refused, settings forced, names corrected, notices shown once per change.
#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "settings/core/GSettings.h"
#include "app/panels/AdvancedSettings.h"
#include "app/panels/GeometrySettings.h"
#include "app/panels/LayoutSettings.h"
#include "app/panels/OutputSettings.h"
#include "app/panels/TextureSettings.h"
#include "exporters/textures/TextureFormats.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/compound/GFileNameEdit.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "gtools/widgets/simple/GPopupIcon.h"
#include "gtools/widgets/simple/GSliderUInt.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"
#include "settings/Settings.h"
#include "settings/model/GEnumInfo.h"

#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The item data in the format boxes is compared with these text keys, so a test can hold an enum
// value and still find its item through choose() or itemEnabled(). The data functions also use the
// key as part of a row's name.
template<typename Enum>
QString keyOf(Enum value)
{
    return GEnumInfo<Enum>::keyFromValue(value);
}

// A combo box has no enabled flag per item, so this reads it from the item in the box's model,
// which must be a QStandardItemModel. The key must be in the box: findData() gives -1 for an
// unknown key, and item(-1) gives a null pointer.
bool itemEnabled(const QComboBox* box, const QString& key)
{
    const auto* items = qobject_cast<const QStandardItemModel*>(box->model());
    return items->item(box->findData(key))->isEnabled();
}

// Chooses an item as the user would, by the key it carries.
void choose(QComboBox* box, const QString& key)
{
    const int index = box->findData(key);
    // A failed QVERIFY2 returns from this helper only. The failure is recorded, but the calling
    // test goes on with the old item still chosen.
    QVERIFY2(index >= 0, qPrintable(key));
    // Qt signals a change of index only when the index differs. Choosing the current item again
    // therefore triggers nothing, which is why several tests first move to another format.
    box->setCurrentIndex(index);
}

// Asks whether the widget itself was hidden, not whether it is on screen. isVisible() would be
// false for each row as long as the dock's window is not shown, so it could not tell a hidden row
// from the others.
bool shown(const QWidget* widget)
{
    return !widget->isHidden();
}

} // namespace

// Each test drives one long-lived dock and compares three things: the project, the state of the
// form widgets and the log of notices. Changes go in from either side, through a widget to see the
// project follow, or through the project to see the widget follow. The dock, its forms and the log
// are shared by all tests, while the project is replaced before each one, so a test must leave the
// dock bound to m_settings when it ends.
class PanelRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before every test function and also before every data row, so rows of one
    // table do not see each other's settings.
    void init();
    void cleanupTestCase();

    void textureFormatRows_data();
    void textureFormatRows();
    void pixelFormatRules_data();
    void pixelFormatRules();
    void pkmThenPng();
    void exporterCapabilities_data();
    void exporterCapabilities();
    void extensionsFollowTheFormats();
    void unityFlipping();
    void cocos2dPremultiplication();
    void coronaDivisor();
    void oneNoticePerChange();
    void unknownExporter();
    void deprecatedDataFormatIsUpgraded();
    void formsAfterTwoProjects();
    void outputNamesFromAChosenFile();
    void fieldsWriteBack();
    void sizeFields();
    void fieldChecks();
    void missingOutputNames();

private:
    void bindNewProject();

    // Owned here and lent to the dock as a raw pointer. Members are destroyed in reverse order, so
    // being declared before m_dock makes the project outlive the dock.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TextureSettings> m_dock;
    // Works in both directions: the tests set the answers to give in it, and the boxes shown are
    // recorded in it. RecordedNotices keeps its address, so it is emptied by assignment and stays
    // the same object.
    RecordedNotices::Log m_notices;
    // The four form pointers are borrowed from m_dock. They are set once in initTestCase() and are
    // good only as long as the dock lives.
    Ui::OutputSettings* m_output = nullptr;
    Ui::GeometrySettings* m_geometry = nullptr;
    Ui::LayoutSettings* m_layout = nullptr;
    Ui::AdvancedSettings* m_advanced = nullptr;
};

// The exporters are registered before the dock is built, so they are already known when it sets up
// its list of data formats. The form pointers can be kept for the whole run because the dock is
// never rebuilt.
void PanelRulesTest::initTestCase()
{
    MadeUpExporter::registerOnce(QStringLiteral("corona-imagesheet"), QStringLiteral("Corona image sheet"),
                                 QStringLiteral("lua"), {});
    // The last argument lists a former id of this exporter. deprecatedDataFormatIsUpgraded() loads
    // a project with that id and expects to end up with "made-up".
    MadeUpExporter::registerOnce(QStringLiteral("made-up"), QStringLiteral("made up"), QStringLiteral("txt"), {},
                                 {QStringLiteral("old-made-up")});
    // One dock for all tests, as a window keeps its dock for every project it opens.
    m_dock = std::make_unique<TextureSettings>();
    // From here on notices go to the log and take their answers from it, so no test has to close a
    // message box by hand.
    m_dock->setNoticeBoxes(std::make_unique<RecordedNotices>(&m_notices));
    m_output = m_dock->outputForm();
    m_geometry = m_dock->geometryForm();
    m_layout = m_dock->layoutForm();
    m_advanced = m_dock->advancedForm();
}

// The order matters. Stored preferences go first, so that the new project is bound without them,
// and the log is replaced last, so that anything shown during binding is not counted in the test
// and the answers are back at their defaults.
void PanelRulesTest::init()
{
    // Without this, a "don't ask again" tick stored by cocos2dPremultiplication() would outlast
    // that test and keep the notice away in later ones.
    GSettings().clear();
    bindNewProject();
    m_notices = RecordedNotices::Log();
}

// The dock goes first because it is still bound to the project that the second line deletes.
void PanelRulesTest::cleanupTestCase()
{
    m_dock.reset();
    m_settings.reset();
}

// Swaps the project without leaving the dock on a deleted one. The old project is released but
// kept alive, the dock is bound to the new one, and only then is the old one deleted. A plain
// reset() would delete it while the dock still pointed to it. On the first call the old pointer is
// null, and deleting null does nothing.
void PanelRulesTest::bindNewProject()
{
    auto* previous = m_settings.release();
    m_settings.reset(Settings::loadDefaults());
    m_dock->setSettings(m_settings.get());
    delete previous;
}

// The formats fall into groups by the rows they show. Enum values travel as int, a type that
// QFETCH handles without further registration, and the test casts them back.
void PanelRulesTest::textureFormatRows_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("jpgRows");
    QTest::addColumn<bool>("pngRows");
    QTest::addColumn<bool>("dpiRows");
    QTest::addColumn<bool>("flipRows");

    // Only png and jpg have a DPI row, and each has its own compression row as well: the
    // optimization level for png, the quality for jpg.
    QTest::newRow("png") << int(SettingsBase::png) << false << true << true << false;
    QTest::newRow("jpg") << int(SettingsBase::jpg) << true << false << true << false;
    for (SettingsBase::TextureFormat format : {SettingsBase::pvr2, SettingsBase::pvr2gz, SettingsBase::pvr2ccz})
        QTest::newRow(qPrintable(keyOf(format))) << int(format) << false << false << false << true;
    // These six formats have no rows of their own, so a tga row expects all four groups to be
    // hidden.
    for (SettingsBase::TextureFormat format : {SettingsBase::pkm, SettingsBase::bmp, SettingsBase::tga,
                                               SettingsBase::tiff, SettingsBase::ppm_ascii, SettingsBase::ppm_binary})
        QTest::newRow(qPrintable(keyOf(format))) << int(format) << false << false << false << false;
}

void PanelRulesTest::textureFormatRows()
{
    QFETCH(int, format);
    QFETCH(bool, jpgRows);
    QFETCH(bool, pngRows);
    QFETCH(bool, dpiRows);
    QFETCH(bool, flipRows);
    const auto textureFormat = SettingsBase::TextureFormat(format);
    // Start from another group so that every row has to change.
    m_settings->setTextureFormat(textureFormat == SettingsBase::jpg ? SettingsBase::pvr2 : SettingsBase::jpg);
    choose(m_output->textureFormatComboBox, keyOf(textureFormat));
    QCOMPARE(m_settings->textureFormat(), textureFormat);

    QCOMPARE(shown(m_output->jpgQualityLabel), jpgRows);
    QCOMPARE(shown(m_output->jpgQualitySpinBox), jpgRows);
    QCOMPARE(shown(m_output->pngOptLevelLabel), pngRows);
    QCOMPARE(shown(m_output->pngOptLevel), pngRows);
    QCOMPARE(shown(m_output->pngOptLevelLabelDetail), pngRows);
    QCOMPARE(shown(m_output->dpiLabel), dpiRows);
    QCOMPARE(shown(m_output->dpiSpinBox), dpiRows);
    QCOMPARE(shown(m_output->flipPVRLabel), flipRows);
    QCOMPARE(shown(m_output->flipPVRCheckBox), flipRows);

    // With pkm the pixel format has just one possible value, so ETC1 is the only case where its
    // item is enabled while the box as a whole is locked.
    const bool pkm = textureFormat == SettingsBase::pkm;
    const GEnumComboBox* pixelFormats = m_output->outputFormatComboBox;
    QCOMPARE(itemEnabled(pixelFormats, QStringLiteral("ETC1")), pkm);
    QCOMPARE(pixelFormats->isEnabled(), !pkm);
    // The flip row and the PVRTC formats both belong to the PVR family, so flipRows serves as the
    // expected value for these items too.
    for (const char* pvrtc : {"PVRTC2", "PVRTC4", "PVRTC2_NOALPHA", "PVRTC4_NOALPHA"})
        QCOMPARE(itemEnabled(pixelFormats, QLatin1String(pvrtc)), flipRows);
    // Checks both directions: pkm forces ETC1, and no other texture format brings it in.
    QCOMPARE(m_settings->outputFormat() == SettingsBase::ETC1, pkm);
    // The file dialog offers the chosen format's filter first and the catch-all after it, so the
    // filter has to be rebuilt on every change of format.
    QCOMPARE(m_output->textureFileName->dialogFileTypes(),
             textureFormatFilter(textureFormat) + QStringLiteral(";;Everything (*.*)"));
}

// Each row pairs a file format with a pixel format and states the error expected at the pixel
// format box, whether dithering is offered, and whether the size must become a square power of
// two.
void PanelRulesTest::pixelFormatRules_data()
{
    QTest::addColumn<int>("textureFormat");
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("dithering");
    QTest::addColumn<bool>("forcedPotSquared");

    const QString etc1 = QStringLiteral("ETC1 can only be used with PKM file format");
    const QString pvrtc = QStringLiteral("PVRTC compression can only be used with PVR file format");
    QTest::newRow("png RGBA8888") << int(SettingsBase::png) << int(SettingsBase::RGBA8888) << "" << false << false;
    // Dithering is offered for the formats with fewer bits per channel. The formats in the next
    // loop keep eight bits in the channels they have, so dithering stays disabled there.
    for (SettingsBase::OutputFormat reduced : {SettingsBase::RGBA4444, SettingsBase::RGB565, SettingsBase::RGBA5551,
                                               SettingsBase::RGBA5555})
        QTest::addRow("png %s", qPrintable(keyOf(reduced))) << int(SettingsBase::png) << int(reduced) << "" << true
                                                            << false;
    for (SettingsBase::OutputFormat plain : {SettingsBase::BGRA8888, SettingsBase::RGB888, SettingsBase::ALPHA,
                                             SettingsBase::ALPHA_INTENSITY})
        QTest::addRow("tga %s", qPrintable(keyOf(plain))) << int(SettingsBase::tga) << int(plain) << "" << false
                                                          << false;
    QTest::newRow("png ETC1") << int(SettingsBase::png) << int(SettingsBase::ETC1) << etc1 << false << false;
    QTest::newRow("pvr ETC1") << int(SettingsBase::pvr2) << int(SettingsBase::ETC1) << etc1 << false << false;
    // RGBA4444 would enable dithering with png, but here the project ends on ETC1, so the row
    // expects neither dithering nor an error.
    QTest::newRow("pkm RGBA4444 becomes ETC1") << int(SettingsBase::pkm) << int(SettingsBase::RGBA4444) << ""
                                               << false << false;
    // The size rule depends on the pixel format alone. PVRTC4 in a png is an error, yet it forces
    // the square power of two just as it does in a pvr.ccz.
    for (SettingsBase::OutputFormat compressed : {SettingsBase::PVRTC2, SettingsBase::PVRTC4,
                                                  SettingsBase::PVRTC2_NOALPHA, SettingsBase::PVRTC4_NOALPHA}) {
        QTest::addRow("pvr.ccz %s", qPrintable(keyOf(compressed)))
            << int(SettingsBase::pvr2ccz) << int(compressed) << "" << false << true;
        QTest::addRow("png %s", qPrintable(keyOf(compressed)))
            << int(SettingsBase::png) << int(compressed) << pvrtc << false << true;
    }
}

void PanelRulesTest::pixelFormatRules()
{
    QFETCH(int, textureFormat);
    QFETCH(int, pixelFormat);
    QFETCH(QString, error);
    QFETCH(bool, dithering);
    QFETCH(bool, forcedPotSquared);
    AlgorithmSettings* algorithm = m_settings->algorithmSettings();
    // Starts from the loosest size rules, so that a power of two or a square found later can only
    // have been forced by the pixel format.
    algorithm->setSizeConstraints(AlgorithmSettings::NPOT);
    algorithm->setForceSquared(false);

    // The pair is set on the project and not chosen in the boxes, which also covers pairs whose
    // item is disabled, such as ETC1 with png.
    m_settings->setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    m_settings->setOutputFormat(SettingsBase::OutputFormat(pixelFormat));
    // A PKM texture takes ETC1 back once the change is over.
    QCoreApplication::processEvents();

    const GEnumComboBox* pixelFormats = m_output->outputFormatComboBox;
    QCOMPARE(pixelFormats->errorText(), error);
    QCOMPARE(m_output->ditheringComboBox->isEnabled(), dithering);
    // One flag covers both settings because they are forced together. The geometry widgets must be
    // locked as well as changed, or the user could undo a value the format depends on.
    QCOMPARE(algorithm->sizeConstraints() == AlgorithmSettings::POT, forcedPotSquared);
    QCOMPARE(algorithm->forceSquared(), forcedPotSquared);
    QCOMPARE(m_geometry->sizeConstraintsComboBox->isEnabled(), !forcedPotSquared);
    QCOMPARE(m_geometry->forceSquaredCheckBox->isEnabled(), !forcedPotSquared);
    QCOMPARE(m_geometry->forceSquaredCheckBox->isChecked(), forcedPotSquared);
    if (textureFormat == SettingsBase::pkm)
        QCOMPARE(m_settings->outputFormat(), SettingsBase::ETC1);
}

// Leaving pkm does not restore an earlier pixel format. ETC1 stays in the project and is marked as
// an error until the user chooses another one, so nothing is replaced behind the user's back.
void PanelRulesTest::pkmThenPng()
{
    choose(m_output->textureFormatComboBox, QStringLiteral("pkm"));
    QCOMPARE(m_settings->outputFormat(), SettingsBase::ETC1);
    QVERIFY(!m_output->outputFormatComboBox->isEnabled());

    choose(m_output->textureFormatComboBox, QStringLiteral("png"));
    QVERIFY(m_output->outputFormatComboBox->isEnabled());
    QCOMPARE(m_settings->outputFormat(), SettingsBase::ETC1);
    QCOMPARE(m_output->outputFormatComboBox->errorText(), QStringLiteral("ETC1 can only be used with PKM file format"));

    choose(m_output->outputFormatComboBox, QStringLiteral("RGBA8888"));
    QCOMPARE(m_output->outputFormatComboBox->errorText(), QString());
}

// Rotation and trimming are separate abilities: cocos2d-original trims but does not rotate,
// andengine rotates but does not trim. The other columns tell which extra rows an exporter shows,
// and only libgdx and andengine have rows of their own here.
void PanelRulesTest::exporterCapabilities_data()
{
    QTest::addColumn<QString>("exporter");
    QTest::addColumn<bool>("rotation");
    QTest::addColumn<bool>("trimming");
    QTest::addColumn<bool>("libGdxRows");
    QTest::addColumn<bool>("andEngineRows");
    QTest::addColumn<bool>("subPathRow");
    QTest::addColumn<bool>("trimNamesRow");

    QTest::newRow("cocos2d") << "cocos2d" << true << true << false << false << true << true;
    QTest::newRow("cocos2d-original") << "cocos2d-original" << false << true << false << false << true << true;
    QTest::newRow("agk") << "agk" << false << false << false << false << true << true;
    QTest::newRow("libgdx") << "libgdx" << true << true << true << false << true << false;
    QTest::newRow("andengine") << "andengine" << true << false << false << true << true << true;
    QTest::newRow("css") << "css" << false << false << false << false << false << false;
    QTest::newRow("json") << "json" << true << true << false << false << true << false;
}

void PanelRulesTest::exporterCapabilities()
{
    QFETCH(QString, exporter);
    QFETCH(bool, rotation);
    QFETCH(bool, trimming);
    QFETCH(bool, libGdxRows);
    QFETCH(bool, andEngineRows);
    QFETCH(bool, subPathRow);
    QFETCH(bool, trimNamesRow);
    // Compares the table with the registry first, so a changed exporter fails here and not in the
    // widget checks further down.
    QCOMPARE(DataExporterRegistry::instance().exporter(exporter)->supportsRotation(), rotation);
    SpriteSettings* sprite = m_settings->globalSpriteSettings();

    // Trim goes where the format cannot trim; the crop modes stay.
    for (SpriteSettings::TrimMode mode : {SpriteSettings::Trim, SpriteSettings::Crop, SpriteSettings::CropKeepPos}) {
        // Goes back to json before each pass, because the pass before left the tested exporter
        // chosen. json supports both rotation and trimming, so the values set next are allowed
        // until the exporter changes. In the json row itself the choice changes nothing.
        m_settings->setDataFormat(QStringLiteral("json"));
        m_settings->setAllowRotation(true);
        sprite->setTrimMode(mode);
        choose(m_output->dataFormatComboBox, exporter);
        QCOMPARE(m_settings->dataFormat(), exporter);
        // Only the pair of Trim and an exporter that cannot trim is corrected. With agk, Trim
        // becomes None while Crop and CropKeepPos stay; with cocos2d all three stay.
        const bool trimmed = mode == SpriteSettings::Trim && !trimming;
        QCOMPARE(sprite->trimMode(), trimmed ? SpriteSettings::None : mode);
    }

    // The last pass turned rotation on before choosing the exporter, so a false value here was
    // forced by that choice. For cocos2d-original the box must be both unticked and disabled.
    QCOMPARE(m_settings->allowRotation(), rotation);
    QCOMPARE(m_layout->allowRotationCheckBox->isChecked(), rotation);
    QCOMPARE(m_layout->allowRotationCheckBox->isEnabled(), rotation);
    QCOMPARE(m_layout->allowRotationLabel->isEnabled(), rotation);

    // The casts give all list entries one type. The widgets have different classes, and the loop
    // could not deduce an element type from a mixed list.
    for (const QWidget* widget : {static_cast<QWidget*>(m_advanced->filteringLabel), static_cast<QWidget*>(m_advanced->filteringXComboBox),
                                  static_cast<QWidget*>(m_advanced->filteringYComboBox)})
        QCOMPARE(shown(widget), libGdxRows);
    for (const QWidget* widget : {static_cast<QWidget*>(m_advanced->minFilterLabel), static_cast<QWidget*>(m_advanced->filteringMinComboBox),
                                  static_cast<QWidget*>(m_advanced->magFilterLabel), static_cast<QWidget*>(m_advanced->filteringMagComboBox),
                                  static_cast<QWidget*>(m_advanced->javaWrapLabel), static_cast<QWidget*>(m_advanced->wrapTComboBox),
                                  static_cast<QWidget*>(m_advanced->wrapSComboBox), static_cast<QWidget*>(m_output->javaFileNameLabel),
                                  static_cast<QWidget*>(m_output->javaFileName), static_cast<QWidget*>(m_output->javaPackageNameLabel),
                                  static_cast<QWidget*>(m_output->javaPackagenameLineEdit)})
        QCOMPARE(shown(widget), andEngineRows);
    QCOMPARE(shown(m_advanced->textureSubPathLabel), subPathRow);
    QCOMPARE(shown(m_advanced->textureSubPathLineEdit), subPathRow);
    QCOMPARE(shown(m_advanced->trimSpriteNamesLabel), trimNamesRow);
    QCOMPARE(shown(m_advanced->trimSpriteNamesCheckBox), trimNamesRow);
    QCOMPARE(m_output->dataFileName->dialogFileTypes(),
             DataExporterRegistry::instance().exporter(exporter)->fileFilter() + QStringLiteral(";;Everything (*.*)"));
}

void PanelRulesTest::extensionsFollowTheFormats()
{
    // Each entry covers another way to find the old extension: a two-part one is added or removed
    // as a whole, capitals are recognised, and a dot in a folder name is left alone. So
    // "sheet.pvr.gz" becomes "sheet.png" and not "sheet.pvr.png".
    const QList<std::tuple<QString, SettingsBase::TextureFormat, QString>> textures = {
        {QStringLiteral("/art/sheet.png"), SettingsBase::pvr2ccz, QStringLiteral("/art/sheet.pvr.ccz")},
        {QStringLiteral("/art/sheet.png"), SettingsBase::jpg, QStringLiteral("/art/sheet.jpg")},
        {QStringLiteral("/art/sheet.PNG"), SettingsBase::jpg, QStringLiteral("/art/sheet.jpg")},
        {QStringLiteral("/art/sheet.pvr.gz"), SettingsBase::png, QStringLiteral("/art/sheet.png")},
        {QStringLiteral("/my.art/sheet.tga"), SettingsBase::ppm_binary, QStringLiteral("/my.art/sheet.ppm")},
    };
    for (const auto& [name, format, renamed] : textures) {
        // Moves to a different format first, so that the choice below is a real change. The name
        // is set after this step, or this step could already rename it. The name need not match
        // the format at that point: "sheet.pvr.gz" is renamed while the project is on bmp, so the
        // extension is found from the name itself.
        m_settings->setTextureFormat(format == SettingsBase::png ? SettingsBase::bmp : SettingsBase::png);
        m_settings->setTextureFileName(GFileName(name));
        choose(m_output->textureFormatComboBox, keyOf(format));
        QCOMPARE(m_settings->textureFileName().toString(), renamed);
        QCOMPARE(m_output->textureFileName->text(), renamed);
    }

    m_settings->setDataFormat(QStringLiteral("json"));
    m_settings->setDataFileName(GFileName(QStringLiteral("/art/sheet.json")));
    choose(m_output->dataFormatComboBox, QStringLiteral("cocos2d"));
    QCOMPARE(m_settings->dataFileName().toString(), QStringLiteral("/art/sheet.plist"));
    QCOMPARE(m_output->dataFileName->text(), QStringLiteral("/art/sheet.plist"));

    // An empty name means that none was chosen yet. It must stay empty and not turn into a bare
    // extension.
    m_settings->setDataFileName(GFileName());
    choose(m_output->dataFormatComboBox, QStringLiteral("json"));
    QCOMPARE(m_settings->dataFileName().toString(), QString());
}

void PanelRulesTest::unityFlipping()
{
    choose(m_output->dataFormatComboBox, QStringLiteral("unity"));
    QVERIFY(m_notices.shown.isEmpty()); // PNG: nothing to say

    // Declining leaves flipping off, so the condition still holds and the next PVR format asks
    // again. Accepting in the second round sets the project and the check box, after which a third
    // PVR format stays silent. The log is not cleared in between, so the counts are totals.
    m_notices.applyAnswer = false;
    choose(m_output->textureFormatComboBox, QStringLiteral("pvr2"));
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("PVR flipping")});
    QCOMPARE(m_notices.shown.first().text, QStringLiteral("When using PVR format with Unity you must also activate "
                                                          "PVR flipping.<br/>Unity requires the PVRs to be upside down."));
    QVERIFY(!m_settings->flipPVR());

    m_notices.applyAnswer = true;
    choose(m_output->textureFormatComboBox, QStringLiteral("pvr2ccz"));
    QCOMPARE(m_notices.shown.size(), 2);
    QVERIFY(m_settings->flipPVR());
    QVERIFY(m_output->flipPVRCheckBox->isChecked());

    choose(m_output->textureFormatComboBox, QStringLiteral("pvr2gz"));
    QCOMPARE(m_notices.shown.size(), 2); // flipping is on already
}

void PanelRulesTest::cocos2dPremultiplication()
{
    choose(m_output->dataFormatComboBox, QStringLiteral("cocos2d"));
    // Answers no and ticks "don't ask again". The two are independent: the answer leaves the
    // project unchanged, while the tick is written to the stored preferences and so is not tied to
    // this project.
    m_notices.yesAnswer = false;
    m_notices.tickDontAskAgain = true;
    choose(m_output->textureFormatComboBox, QStringLiteral("pvr2ccz"));
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("PVR premultiplication")});
    QVERIFY(!m_settings->premultiplyAlpha());
    QCOMPARE(GSettings().value(QStringLiteral("ignoreCocos2dPremultiplyWarning")).toBool(), true);

    // The condition for the notice still holds, with a PVR format and premultiplication off. Only
    // the stored tick keeps it away, both on a new choice and on a direct check.
    choose(m_output->textureFormatComboBox, QStringLiteral("pvr2"));
    m_dock->checkSpecialInfo();
    QCOMPARE(m_notices.shown.size(), 1); // never again

    // Removing the stored tick brings the notice back. The check is called directly because no
    // setting of the project changes here that could start it.
    GSettings().remove(QStringLiteral("ignoreCocos2dPremultiplyWarning"));
    m_notices.yesAnswer = true;
    m_notices.tickDontAskAgain = false;
    m_dock->checkSpecialInfo();
    QCOMPARE(m_notices.shown.size(), 2);
    QVERIFY(m_settings->premultiplyAlpha());
    QVERIFY(m_output->premultiplyAlphaCheckBox->isChecked());
    // A missing value also reads as false, so this holds whether an unticked box stores false or
    // stores nothing.
    QCOMPARE(GSettings().value(QStringLiteral("ignoreCocos2dPremultiplyWarning")).toBool(), false);
}

void PanelRulesTest::coronaDivisor()
{
    // The notice needs trimming and a divisor that is not even. The test takes away one condition
    // at a time before it lets both come together.
    SpriteSettings* sprite = m_settings->globalSpriteSettings();
    sprite->setTrimMode(SpriteSettings::None);
    choose(m_output->dataFormatComboBox, QStringLiteral("corona-imagesheet"));
    QVERIFY(m_notices.shown.isEmpty()); // not trimmed

    sprite->setTrimMode(SpriteSettings::Trim);
    m_settings->setCommonDivisorX(2);
    m_settings->setCommonDivisorY(2);
    m_dock->checkSpecialInfo();
    QVERIFY(m_notices.shown.isEmpty()); // even divisor

    m_settings->setCommonDivisorX(1);
    m_settings->setCommonDivisorY(1);
    // Accepting applies the proposed divisor to both axes of the project, and the spin box in the
    // layout form must follow.
    m_notices.yesAnswer = true;
    m_dock->checkSpecialInfo();
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("Trimming in CoronaSDK")});
    QVERIFY(m_notices.shown.first().text.contains(QStringLiteral("CommonDivisor=2 will achieve this.")));
    QCOMPARE(m_settings->commonDivisorX(), 2u);
    QCOMPARE(m_settings->commonDivisorY(), 2u);
    QCOMPARE(m_layout->commonDivisorX->value(), 2);

    // A half-size variant makes the smallest scale 0.5: the proposal is 4.
    auto* half = new AutoSDSettings();
    // Sizes are scaled after packing to the divisor, so a multiple of 2 may become odd at half
    // size. A multiple of 4 gives 4 * 0.5 = 2 and stays even.
    half->setScale(0.5);
    m_settings->appendAutoSDSettings(half);
    m_settings->setCommonDivisorX(1);
    m_settings->setCommonDivisorY(1);
    m_dock->checkSpecialInfo();
    QCOMPARE(m_notices.shown.size(), 2);
    QVERIFY(m_notices.shown.last().text.contains(QStringLiteral("CommonDivisor=4 will achieve this.")));
}

// A change that touches several settings still shows each box once, and binding a
// whole project shows each once too.
void PanelRulesTest::oneNoticePerChange()
{
    // Declining keeps the project in need of the notice, so the box can come up again and its
    // repeats can be counted.
    m_notices.applyAnswer = false;
    choose(m_output->dataFormatComboBox, QStringLiteral("unity"));
    // With a name set, the next choice changes two settings at once, the format and the extension
    // of the name. Both belong to one change and may bring up only one box.
    m_settings->setTextureFileName(GFileName(QStringLiteral("/art/sheet.png")));
    choose(m_output->textureFormatComboBox, QStringLiteral("pvr2ccz"));
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("PVR flipping")});

    m_notices.shown.clear();
    // Leaving unity removes the reason for the notice though the format is still pvr2ccz. Coming
    // back counts as a new change, so the box appears once more.
    m_settings->setDataFormat(QStringLiteral("json"));
    QVERIFY(m_notices.shown.isEmpty());
    choose(m_output->dataFormatComboBox, QStringLiteral("unity"));
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("PVR flipping")});

    // A project that needs the notice, bound as a window binds its project.
    m_notices.shown.clear();
    // The project is completed before the dock sees it, so the single notice comes from the
    // binding and not from the setters.
    std::unique_ptr<Settings> unity(Settings::loadDefaults());
    unity->setDataFormat(QStringLiteral("unity"));
    unity->setTextureFormat(SettingsBase::pvr2);
    unity->setTextureFileName(GFileName(QStringLiteral("/art/sheet.pvr")));
    m_dock->setSettings(unity.get());
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("PVR flipping")});
    // The local project is deleted at the end of the function, so the dock has to return to
    // m_settings before that.
    m_dock->setSettings(m_settings.get());
}

// Binding reports an unknown exporter but keeps its id in the project, so opening a project on a
// system without that exporter does not lose the choice. The error at the box stays until a known
// format is chosen.
void PanelRulesTest::unknownExporter()
{
    std::unique_ptr<Settings> project(Settings::loadDefaults());
    project->setDataFormat(QStringLiteral("gone-exporter"));
    m_dock->setSettings(project.get());
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("Exporter does not exist")});
    QCOMPARE(m_notices.shown.first().kind, QStringLiteral("critical"));
    QVERIFY(m_notices.shown.first().text.contains(QStringLiteral("<tt>gone-exporter</tt>")));
    QCOMPARE(m_output->dataFormatComboBox->errorText(), QStringLiteral("Exporter <tt>gone-exporter</tt> not found"));
    QCOMPARE(project->dataFormat(), QStringLiteral("gone-exporter"));

    // At publish the check names the missing exporter.
    m_notices.shown.clear();
    m_dock->checkSpecialInfo();
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("Exporter not found")});
    QVERIFY(m_notices.shown.first().text.startsWith(
        QStringLiteral("The data exporter with the id \"gone-exporter\" was not found on this system.")));

    choose(m_output->dataFormatComboBox, QStringLiteral("json"));
    QCOMPARE(m_output->dataFormatComboBox->errorText(), QString());
    m_dock->setSettings(m_settings.get());
}

// The old id is replaced in the project while it is bound. The notice tells the user to save, and
// the project must be marked as modified to match.
void PanelRulesTest::deprecatedDataFormatIsUpgraded()
{
    std::unique_ptr<Settings> project(Settings::loadDefaults());
    project->setDataFormat(QStringLiteral("old-made-up"));
    m_dock->setSettings(project.get());
    QCOMPARE(m_notices.titles(), QStringList{QStringLiteral("Exporter info upgraded")});
    QCOMPARE(m_notices.shown.first().text,
             QStringLiteral("<p>The .ams uses the deprecated exporter id <tt>old-made-up</tt> which is now "
                            "converted to the new id <tt>made-up</tt></p><p>Just save the .ams file to avoid this "
                            "information message</p>"));
    QCOMPARE(project->dataFormat(), QStringLiteral("made-up"));
    QCOMPARE(m_output->dataFormatComboBox->currentData().toString(), QStringLiteral("made-up"));
    QVERIFY(project->isModified());
    m_dock->setSettings(m_settings.get());
}

void PanelRulesTest::formsAfterTwoProjects()
{
    // init() has already bound one project, so this is at least the second binding. Lists that
    // were filled again without being emptied would show up as doubled counts, 12 scales instead
    // of 6.
    bindNewProject();
    QCOMPARE(m_geometry->scaleComboBox->count(), 6);
    // The factor is the ratio of the two sizes in the text: 640 / 768 = 0.83333, rounded to five
    // places.
    QCOMPARE(m_geometry->scaleComboBox->itemText(2), QStringLiteral("0.83333 ( 768 -> 640)"));

    const QList<QLabel*> labels = m_dock->formLabels();
    QVERIFY(labels.size() > 30);
    // All labels get the same fixed width, that of the widest one, so the fields line up across
    // the separate forms. Minimum and maximum must both match, or the layout could still stretch
    // or shrink a label.
    int widest = 0;
    for (const QLabel* label : labels)
        widest = std::max(widest, label->sizeHint().width());
    for (const QLabel* label : labels) {
        QCOMPARE(label->minimumWidth(), widest);
        QCOMPARE(label->maximumWidth(), widest);
    }

    const QComboBox* formats = m_output->dataFormatComboBox;
    QCOMPARE(formats->count(), DataExporterRegistry::instance().exporterIds().size());
    // Comparing neighbours is enough to prove the order of the whole list. Equal names are
    // allowed, and case is ignored.
    for (int i = 1; i < formats->count(); ++i)
        QVERIFY(formats->itemText(i - 1).compare(formats->itemText(i), Qt::CaseInsensitive) <= 0);
    QCOMPARE(formats->currentData().toString(), m_settings->dataFormat());
}

void PanelRulesTest::outputNamesFromAChosenFile()
{
    // A real folder is needed because the result depends on which files exist. It is removed with
    // its contents when the test ends.
    QTemporaryDir folder;
    const QString art = folder.path();

    // A chosen texture fills the data and Java names beside it.
    m_dock->outputForm()->textureFileName->setValue(GFileName(art + QStringLiteral("/sheet.png")));
    QCOMPARE(m_settings->textureFileName().toString(), art + QStringLiteral("/sheet.png"));
    QCOMPARE(m_settings->dataFileName().toString(), art + QStringLiteral("/sheet.plist"));
    QCOMPARE(m_settings->andEngine()->javaFileName().toString(), art + QStringLiteral("/sheet.java"));

    // A data file with a foreign extension gets the format's, then fills the others.
    bindNewProject();
    choose(m_output->dataFormatComboBox, QStringLiteral("json"));
    m_output->dataFileName->setValue(GFileName(art + QStringLiteral("/sheet.txt")));
    QCOMPARE(m_settings->dataFileName().toString(), art + QStringLiteral("/sheet.json"));
    QCOMPARE(m_settings->textureFileName().toString(), art + QStringLiteral("/sheet.png"));
    QCOMPARE(m_settings->andEngine()->javaFileName().toString(), art + QStringLiteral("/sheet.java"));

    // An existing data file keeps its name; a texture beside it leaves the data name empty.
    QFile existing(art + QStringLiteral("/level.txt"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    // This file is for the second half of the case: "level.json" is the name that choosing
    // "level.png" would fill in. As it exists already, the data name is left empty, so the user
    // has to decide about overwriting it.
    QFile existingJson(art + QStringLiteral("/level.json"));
    QVERIFY(existingJson.open(QIODevice::WriteOnly));
    existingJson.close();
    bindNewProject();
    choose(m_output->dataFormatComboBox, QStringLiteral("json"));
    // "level.txt" has the wrong extension for json, but it exists and was chosen on purpose, so it
    // is kept. Compare "sheet.txt" above, which did not exist and became "sheet.json".
    m_output->dataFileName->setValue(GFileName(art + QStringLiteral("/level.txt")));
    QCOMPARE(m_settings->dataFileName().toString(), art + QStringLiteral("/level.txt"));
    QCOMPARE(m_settings->textureFileName().toString(), art + QStringLiteral("/level.png"));

    bindNewProject();
    choose(m_output->dataFormatComboBox, QStringLiteral("json"));
    m_output->textureFileName->setValue(GFileName(art + QStringLiteral("/level.png")));
    QCOMPARE(m_settings->dataFileName().toString(), QString());

    // The window fills empty names from the project file's name before saving.
    bindNewProject();
    m_dock->populateTextureName(GFileName(art + QStringLiteral("/game.ams")));
    m_dock->populateDataName(GFileName(art + QStringLiteral("/game.ams")));
    QCOMPARE(m_settings->textureFileName().toString(), art + QStringLiteral("/game.png"));
    QCOMPARE(m_settings->dataFileName().toString(), art + QStringLiteral("/game.plist"));

    // Binding a project with one name fills in nothing.
    std::unique_ptr<Settings> project(Settings::loadDefaults());
    project->setTextureFileName(GFileName(art + QStringLiteral("/other.png")));
    // Clears the mark left by the setters, so that a modified project afterwards could only come
    // from the binding.
    project->setModified(false);
    m_dock->setSettings(project.get());
    QCOMPARE(project->dataFileName().toString(), QString());
    QVERIFY(!project->isModified());
    m_dock->setSettings(m_settings.get());
}

// Checks both directions, from field to project and from project to field. If one is lost, the
// form shows something other than what is saved.
void PanelRulesTest::fieldsWriteBack()
{
    m_output->pngOptLevel->setValue(7);
    QCOMPARE(m_settings->pngOptimizationLevel(), 7u);
    QCOMPARE(m_output->pngOptLevelLabelDetail->text(), QStringLiteral("7"));
    // Level 0 is shown as a word and not as a number, so the label text cannot be derived from the
    // slider value alone.
    m_settings->setPngOptimizationLevel(0);
    QCOMPARE(m_output->pngOptLevel->value(), 0);
    QCOMPARE(m_output->pngOptLevelLabelDetail->text(), QStringLiteral("none"));

    m_advanced->textureSubPathLineEdit->setText(QStringLiteral("textures/"));
    QCOMPARE(m_settings->textureSubPath(), QStringLiteral("textures/"));
    m_settings->setTextureSubPath(QStringLiteral("hd/"));
    QCOMPARE(m_advanced->textureSubPathLineEdit->text(), QStringLiteral("hd/"));

    // QRgb is only another name for unsigned int. It is registered under its own name so that the
    // spy can find the type of the signal's argument and store its value.
    qRegisterMetaType<QRgb>("QRgb");
    QSignalSpy background(m_dock.get(), &TextureSettings::changeBackgroundColor);
    m_output->backgroundColorButton->setColor(QColor(10, 20, 30, 40));
    QCOMPARE(m_settings->backgroundColor(), QColor(10, 20, 30, 40).rgba());
    QCOMPARE(background.size(), 1);
    QCOMPARE(background.first().first().value<QRgb>(), QColor(10, 20, 30, 40).rgba());
    // Opaque this time, after a colour with an alpha of 40 above, so both checks together show
    // that alpha is carried in each direction.
    m_settings->setBackgroundColor(0xff336699u);
    QCOMPARE(m_output->backgroundColorButton->color().rgba(), 0xff336699u);

    m_layout->borderPaddingSpinBox->setValue(7);
    m_layout->innerPaddingSpinBox->setValue(3);
    m_layout->commonDivisorY->setValue(4);
    m_layout->trimCropComboBox->setCurrentIndex(m_layout->trimCropComboBox->findData(QStringLiteral("CropKeepPos")));
    m_advanced->filteringYComboBox->setCurrentIndex(m_advanced->filteringYComboBox->findData(QStringLiteral("MipMap")));
    m_output->javaPackagenameLineEdit->setText(QStringLiteral("com.example"));
    m_output->jpgQualitySpinBox->setValue(55);
    m_output->dpiSpinBox->setValue(144);
    // click() toggles, so the checks below rely on a new project starting with both options off.
    // It also works on a hidden box as long as that is enabled, which is the case for the flip box
    // while the format is png.
    m_output->premultiplyAlphaCheckBox->click();
    m_output->flipPVRCheckBox->click();
    QCOMPARE(m_settings->jpgQuality(), 55u);
    QCOMPARE(m_settings->dpi(), 144u);
    QVERIFY(m_settings->premultiplyAlpha());
    QVERIFY(m_settings->flipPVR());
    QCOMPARE(m_settings->borderPadding(), 7u);
    QCOMPARE(m_settings->globalSpriteSettings()->innerPadding(), 3u);
    QCOMPARE(m_settings->commonDivisorY(), 4u);
    QCOMPARE(m_settings->globalSpriteSettings()->trimMode(), SpriteSettings::CropKeepPos);
    QCOMPARE(m_settings->libGdx()->filtering()->yName(), QStringLiteral("MipMap"));
    QCOMPARE(m_settings->andEngine()->packageName(), QStringLiteral("com.example"));
}

void PanelRulesTest::sizeFields()
{
    AlgorithmSettings* algorithm = m_settings->algorithmSettings();
    // Set on the project first, to see the rows follow it, and then chosen in the box, to see
    // project and rows follow that. Each algorithm shows only its own options.
    algorithm->setAlgorithm(AlgorithmSettings::Basic);
    QVERIFY(!shown(m_layout->maxRectsHeuristics) && !shown(m_layout->maxRectsHeuristicsLabel));
    QVERIFY(shown(m_layout->basicOrder) && shown(m_layout->basicSortBy) && shown(m_layout->basicSortByLabel));
    choose(m_layout->algorithmComboBox, QStringLiteral("MaxRects"));
    QCOMPARE(algorithm->algorithm(), AlgorithmSettings::MaxRects);
    QVERIFY(shown(m_layout->maxRectsHeuristics) && !shown(m_layout->basicOrder) && !shown(m_layout->basicOrderLabel));

    // A square needs just one length, so both size fields drop their height box and bring it back
    // when the option goes off.
    m_geometry->forceSquaredCheckBox->setChecked(true);
    QVERIFY(algorithm->forceSquared());
    QVERIFY(!shown(m_geometry->maxTextureSize->heightBox()));
    QVERIFY(!shown(m_geometry->fixedTextureSize->heightBox()));
    m_geometry->forceSquaredCheckBox->setChecked(false);
    QVERIFY(shown(m_geometry->maxTextureSize->heightBox()));

    // In a size, -1 means that this side is not fixed. Editing the width must leave it at -1. A
    // fixed width makes the maximum width pointless, so that box is disabled while the maximum
    // height stays open.
    m_settings->setFixedTextureSize(QSize(512, -1));
    m_geometry->fixedTextureSize->widthBox()->setEditText(QStringLiteral("256"));
    QCOMPARE(m_settings->fixedTextureSize(), QSize(256, -1));
    QVERIFY(!m_geometry->maxTextureSize->widthBox()->isEnabled());
    QVERIFY(m_geometry->maxTextureSize->heightBox()->isEnabled());

    // The report arrives from outside the form and marks both fields that could solve it, the
    // scale and the maximum size.
    m_dock->textureTooSmall(true);
    QCOMPARE(m_geometry->scaleComboBox->errorText(), QStringLiteral("Texture size too small"));
    QCOMPARE(m_geometry->maxTextureSize->errorIcon()->text(), QStringLiteral("Texture size too small"));
}

// The checks keep what they refuse out of the project and say why.
void PanelRulesTest::fieldChecks()
{
    GDoubleComboBox* scale = m_geometry->scaleComboBox;
    // The text is refused as it is entered. The field keeps 0.005 with an error, while the project
    // keeps its scale of 1.0.
    scale->setEditText(QStringLiteral("0.005"));
    QCOMPARE(scale->errorText(), QStringLiteral("Minimum scale is 0.01"));
    QCOMPARE(m_settings->globalSpriteSettings()->scale(), 1.0);
    scale->setEditText(QStringLiteral("10.5"));
    QCOMPARE(scale->errorText(), QStringLiteral("Maximum scale is 10"));
    // The upper limit itself is allowed, so 10 passes where 10.5 failed, and the error goes away
    // without further action.
    scale->setEditText(QStringLiteral("10"));
    QVERIFY(scale->isValid());
    QCOMPARE(m_settings->globalSpriteSettings()->scale(), 10.0);

    m_settings->algorithmSettings()->setSizeConstraints(AlgorithmSettings::POT);
    m_geometry->fixedTextureSize->widthBox()->setEditText(QStringLiteral("256"));
    // 100 lies between the powers 64 and 128 and is refused. The width of 256 was accepted just
    // before, so the project still holds 256 with no fixed height.
    m_geometry->fixedTextureSize->heightBox()->setEditText(QStringLiteral("100"));
    QCOMPARE(m_geometry->fixedTextureSize->errorIcon()->text(),
             QStringLiteral("Conflict with <tt>size constraints</tt>: Values must be a power of two."));
    QCOMPARE(m_settings->fixedTextureSize(), QSize(256, -1));
    // Relaxing the rule must check the entered text again, though the text itself has not changed.
    // isVisibleTo() is asked because the dock is not on screen, where isVisible() would be false
    // in any case.
    m_settings->algorithmSettings()->setSizeConstraints(AlgorithmSettings::AnySize);
    QVERIFY(!m_geometry->fixedTextureSize->errorIcon()->isVisibleTo(m_dock.get()));

    GLineEdit* dataName = m_output->dataFileName->lineEdit();
    GLineEdit* textureName = m_output->textureFileName->lineEdit();
    m_settings->setDataFileName(GFileName(QStringLiteral("/x/sheet.plist")));
    m_settings->setTextureFileName(GFileName(QStringLiteral("/x/sheet.png")));
    QVERIFY(dataName->isValid());
    QVERIFY(textureName->isValid());
    // A new main extension checks both names again at once.
    m_settings->setMainExtension(QStringLiteral("-hd"));
    // With a main extension set, the names must contain it. The message proposes the corrected
    // name, with "-hd" placed before the file extension.
    QVERIFY(!dataName->isValid());
    QVERIFY(dataName->errorMessage().contains(QStringLiteral("<tt>/x/sheet<b>-hd</b>.plist</tt>")));
    QVERIFY(!textureName->isValid());
    m_settings->setMainExtension(QString());
    QVERIFY(dataName->isValid());
    // The project's format is still png, so a typed .jpg name is refused and the last valid name
    // stays. Typing a name does not switch the format, whereas choosing a format does rename the
    // file.
    textureName->setText(QStringLiteral("/x/sheet.jpg"));
    QCOMPARE(textureName->errorMessage(), QStringLiteral("Texture file name must end with \".png\""));
    QCOMPARE(m_settings->textureFileName().toString(), QStringLiteral("/x/sheet.png"));
}

void PanelRulesTest::missingOutputNames()
{
    m_settings->setDataFileName(GFileName(QStringLiteral("/x/sheet.plist")));
    m_settings->setTextureFileName(GFileName(QStringLiteral("/x/sheet.png")));
    // With both names present the answer is yes at once, and no dialog is opened.
    QVERIFY(m_dock->askForMissingOutputNames());

    // A cancelled file dialog stops the publish.
    m_settings->setDataFileName(GFileName());
    int dialogs = 0;
    // The dialog is modal and blocks the call below until it is closed. Its own event loop still
    // runs timers, so the timer has to be started beforehand and closes the dialog from inside
    // that loop. It repeats every 20 ms because the dialog may not be up at the first tick.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&dialogs] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    closer.start(20);
    QVERIFY(!m_dock->askForMissingOutputNames());
    // Only the data name is missing, so exactly one dialog is expected.
    QCOMPARE(dialogs, 1);
}

// The class is declared in this .cpp file, so its moc output has to be included here, after the
// class, for the slots to be found and linked.
ATLASMITH_APP_TEST_MAIN(PanelRulesTest)
#include "tst_panelrules.moc"
