// Every edit made in the settings dock or the AutoSD popup starts exactly one new preview
// through the window's controller, also an edit that the dock's rules extend to other
// settings (a format that renames the output, a preset that replaces the variants).
#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "app/autosd/AutoSDEditor.h"
#include "app/autosd/AutoSDEditorList.h"
#include "app/autosd/AutoSDSettingsPopup.h"
#include "app/panels/AdvancedSettings.h"
#include "app/panels/GeometrySettings.h"
#include "app/panels/LayoutSettings.h"
#include "app/panels/OutputSettings.h"
#include "app/panels/TextureSettings.h"
#include "gtools/widgets/combobox/GComboBox.h"
#include "gtools/widgets/combobox/GDoubleComboBox.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "gtools/widgets/spinbox/GSpinBoxUInt.h"

#include <QPushButton>
#include <QToolButton>

#include <functional>

// Connects a real controller to a real settings dock and counts what the controller reports while
// widgets are operated. Signals feed three records: jobs started, returns to idle, and aborts.
// Setup runs one preview to the end, so later counts start from a quiet state. The project is
// shared and never reset: each edit builds on the settings left by those before it, and the last
// test replaces the project altogether, so the order of edits and tests matters.
class TestPanelPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyEditStartsOnePreview();
    void aNewProjectIsShownByTheDock();

private:
    QTemporaryDir m_dir;
    Global* m_global = nullptr;
    TextureSettings* m_dock = nullptr;
    // The recording boxes keep a pointer to this log, through which a test also sets the answer
    // they give.
    RecordedNotices::Log m_notices;
    // Only counted; the pointers are not followed, so it does not matter how long a job lives.
    QList<PackerJob*> m_jobs;
    QStringList m_aborts;
    int m_idle = 0;
};

void TestPanelPreview::initTestCase()
{
    auto* project = Settings::loadDefaults();
    for (const char* name : {"a.png", "b.png", "c.png"})
        makeSprite(m_dir.filePath(QStringLiteral("sprites/") + name), QSize(12, 9), Qt::darkGreen);
    project->addFiles({m_dir.filePath(QStringLiteral("sprites"))});
    project->setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.png"))));
    project->setDataFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.plist"))));

    m_global = createController(project);
    m_dock = new TextureSettings;
    // Replaces the real message boxes, so a question raised by an edit is answered from the log
    // and does not block the run.
    m_dock->setNoticeBoxes(std::make_unique<RecordedNotices>(&m_notices));
    m_global->setTextureSettings(m_dock);
    QCOMPARE(m_dock->settings(), project);

    // The connections are made before the first refresh, or its return to idle would not be
    // counted and the wait below would run out.
    connect(m_global, &Global::newJob, this, [this](PackerJob* job) { m_jobs.append(job); });
    connect(m_global, &Global::idle, this, [this] { ++m_idle; });
    connect(m_global, &Global::activity, this, [this](int, const QString& text) {
        if (text == QLatin1String("Aborting..."))
            m_aborts.append(text);
    });
    m_global->refreshSheet();
    QTRY_COMPARE_WITH_TIMEOUT(m_idle, 1, 20000);
}

void TestPanelPreview::cleanupTestCase()
{
    // The dock goes before the controller it was attached to.
    delete m_dock;
    QVERIFY(shutDownController(m_global));
}

void TestPanelPreview::everyEditStartsOnePreview()
{
    Ui::OutputSettings* output = m_dock->outputForm();
    Ui::GeometrySettings* geometry = m_dock->geometryForm();
    Ui::LayoutSettings* layout = m_dock->layoutForm();
    Ui::AdvancedSettings* advanced = m_dock->advancedForm();
    // Selects an entry by its data key and not by its text or position, so translated or reordered
    // entries do not disturb the test.
    const auto choose = [](QComboBox* box, const char* key) {
        box->setCurrentIndex(box->findData(QString::fromLatin1(key)));
    };
    AutoSDSettingsPopup* popup = m_dock->autoSDPopup();
    // Says yes to the question about premultiplied alpha that comes with pvr.ccz; the result is
    // checked at the end.
    m_notices.yesAnswer = true;

    // The order is part of the test: PVRTC4, for instance, is chosen after pvr2ccz has been set as
    // texture format. The name of each entry serves as message when a check fails.
    const QList<QPair<const char*, std::function<void()>>> edits = {
        {"shape padding", [&] { layout->shapePaddingSpinBox->setValue(5); }},
        {"allow rotation", [&] { layout->allowRotationCheckBox->click(); }},
        {"trim mode", [&] { choose(layout->trimCropComboBox, "CropKeepPos"); }},
        {"common divisor", [&] { layout->commonDivisorX->setValue(2); }},
        {"jpg renames the texture", [&] { choose(output->textureFormatComboBox, "jpg"); }},
        {"pkm takes ETC1", [&] { choose(output->textureFormatComboBox, "pkm"); }},
        {"back to png", [&] { choose(output->textureFormatComboBox, "png"); }},
        {"pixel format", [&] { choose(output->outputFormatComboBox, "RGBA4444"); }},
        {"pvr.ccz asks for premultiplication", [&] { choose(output->textureFormatComboBox, "pvr2ccz"); }},
        {"PVRTC forces square POT", [&] { choose(output->outputFormatComboBox, "PVRTC4"); }},
        {"json renames the data file", [&] { choose(output->dataFormatComboBox, "json"); }},
        {"css turns rotation off", [&] { choose(output->dataFormatComboBox, "css"); }},
        {"typed scale", [&] { geometry->scaleComboBox->setEditText(QStringLiteral("0.5")); }},
        {"fixed size", [&] { geometry->fixedTextureSize->widthBox()->setEditText(QStringLiteral("256")); }},
        {"background colour", [&] { output->backgroundColorButton->setColor(QColor(20, 40, 60)); }},
        {"texture path", [&] { advanced->textureSubPathLineEdit->setText(QStringLiteral("tex/")); }},
        {"AutoSD preset", [&] {
             // Opens the popup, picks the preset and applies it. The preset replaces several
             // settings at once, but only one preview may follow.
             output->autoSDSettings->click();
             popup->findChild<GComboBox*>(QStringLiteral("presetComboBox"))->setCurrentIndex(2);
             popup->findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
         }},
        {"AutoSD variant scale", [&] {
             // The editor is looked up when the edit runs, not when the list is built, because the
             // preset applied before it replaces the variants.
             auto* list = popup->findChild<AutoSDEditorList*>(QStringLiteral("editorList"));
             qobject_cast<AutoSDEditor*>(list->editorAt(0))->scaleBox()->setEditText(QStringLiteral("0.25"));
         }},
    };

    for (const auto& edit : edits) {
        // Counts and settings are noted before the edit, so each entry is measured on its own
        // although all share one project.
        const int jobsBefore = m_jobs.size();
        const int idleBefore = m_idle;
        const uint before = qHash(m_global->settings()->toByteArray());
        edit.second();
        // Waits for exactly one more return to idle. Only then are the jobs counted, when the
        // preview for this edit has finished.
        QTRY_COMPARE_WITH_TIMEOUT(m_idle, idleBefore + 1, 20000);
        // The project must really have changed; otherwise an entry that already had its value
        // would test nothing.
        QVERIFY2(qHash(m_global->settings()->toByteArray()) != before, edit.first);
        QVERIFY2(m_jobs.size() == jobsBefore + 1,
                 qPrintable(QStringLiteral("%1: %2 previews").arg(QLatin1String(edit.first)).arg(m_jobs.size() - jobsBefore)));
        // An abort would mean that a preview was cut short, for instance by a second one started
        // for the same edit.
        QVERIFY2(m_aborts.isEmpty(), edit.first);
    }
    popup->hide();
    // The rules did their part on the way.
    QCOMPARE(m_global->settings()->outputFormat(), SettingsBase::PVRTC4);
    // Not set by any edit directly: choosing PVRTC4 brought it along.
    QVERIFY(m_global->settings()->algorithmSettings()->forceSquared());
    QVERIFY(m_global->settings()->premultiplyAlpha());
    // Comes from the preset chosen in the popup.
    QCOMPARE(m_global->settings()->mainExtension(), QStringLiteral("/HD/"));
    QVERIFY(!m_global->lastResult().hasNoTextures());
}

void TestPanelPreview::aNewProjectIsShownByTheDock()
{
    std::unique_ptr<Settings> next(Settings::loadDefaults());
    next->setBorderPadding(9);
    // A QPointer turns null when its object is destroyed, which shows that the controller deletes
    // the old project at once during the switch.
    QPointer<Settings> previous = m_global->settings();
    m_global->setSettings(next.get());
    QVERIFY(previous.isNull());
    QCOMPARE(m_dock->settings(), next.get());
    QCOMPARE(m_dock->layoutForm()->borderPaddingSpinBox->value(), 9);
    // The dock must also write to the new project, not only display it: 9 is replaced by 4 there.
    m_dock->layoutForm()->borderPaddingSpinBox->setValue(4);
    QCOMPARE(next->borderPadding(), 4u);
    next.release(); // the controller owns it now
}

ATLASMITH_APP_TEST_MAIN(TestPanelPreview)
#include "tst_panelpreview.moc"
