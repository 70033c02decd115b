// The preferences dialog: what it shows on a fresh store, that Ok stores every change and
// every other way out stores none, and the questions it asks first.
#include "../gtools/ModalDriver.h"
#include "../gtools/TestEnvironment.h"

#include "app/dialogs/FindFlashDialog.h"
#include "app/dialogs/Preferences.h"
#include "gtools/updater/WindowsUpdater.h"
#include "gtools/widgets/compound/GDirectoryEdit.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "settings/core/GlobalSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Snapshot = QMap<QString, QVariant>;

// Reads the store through a GlobalSettings of its own. QMap keeps its keys sorted, so two
// snapshots compare equal whenever keys and values match, in whatever order the store lists them,
// and keys() can be compared with a plain list.
Snapshot storeContents()
{
    GlobalSettings settings;
    Snapshot snapshot;
    for (const QString& key : settings.allKeys())
        snapshot.insert(key, settings.value(key));
    return snapshot;
}

// The texts are copied out while the box is open, so a test can compare them after the box has
// been answered and the click that opened it has returned.
struct ShownBox
{
    QString title;
    QString text;
    QString informativeText;
    bool hasOwnPicture = false;
};

// Answers the next message box with the button and records what it showed.
void answerNextBox(QMessageBox::StandardButton answer, ShownBox* shown)
{
    // The handler must be registered before the click that opens the box, as every caller here
    // does: a modal box holds up the click until something answers it. The lambda keeps only the
    // pointer, so the caller's ShownBox has to live until the box has been answered.
    onNextModal<QMessageBox>([answer, shown](QMessageBox* box) {
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->informativeText = box->informativeText();
        // Both halves are needed. A standard icon such as Warning also fills iconPixmap(), so the
        // pixmap alone would not tell the two apart; setIconPixmap() puts icon() back to NoIcon.
        shown->hasOwnPicture = box->icon() == QMessageBox::NoIcon && !box->iconPixmap().isNull();
        // The click comes last because it ends the box whose texts were just read.
        clickButton(box, answer);
    });
}

} // namespace

// Each test starts from a cleared store and a new updater, both made in init(). It builds a
// Preferences dialog on the stack, finds the widgets by object name through child(), works them by
// clicks and keys, and then looks at the store or the updater. Message boxes are answered by a
// handler set up beforehand with answerNextBox().
class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshStoreShowsTheDefaults();
    void storedValuesAreShownAsStored();
    void okStoresEveryChange();
    void otherWaysOutStoreNothing_data();
    void otherWaysOutStoreNothing();
    void openGLBoxShowsWhatOkStores_data();
    void openGLBoxShowsWhatOkStores();
    void statisticsAppealKeepsOrClears();
    void resetOfSavedDefaults();
    void updatesNotConfigured();
    void flashButtonOpensTheFlashDialog();

private:
    void useUpdater(const QString& feedBaseUrl);
    // Expects a dialog on its default values, because each click() toggles from there, and a
    // stored "defaultSettings": without that entry the reset button is disabled, its click does
    // nothing and the answer prepared for its box stays waiting.
    static void changeEverything(Preferences& dialog);
    // Type and object name must both match, so renaming a widget in the dialog breaks these
    // lookups. Callers use the result without a null check; qFatal() ends the whole run before a
    // null pointer could reach them.
    template <typename T>
    static T* child(QDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("The dialog has no %s", name);
        return widget;
    }

    // Handed to useIsolatedEnvironment() before the first test and deleted from disk with the test
    // object, so it outlasts every dialog and updater made here.
    QTemporaryDir home;
    // Rebuilt for each test. The dialog takes no updater as an argument, so the right one has to
    // exist before a Preferences is constructed.
    std::unique_ptr<WindowsUpdater> updater;
};

void TestPreferences::initTestCase()
{
    // A failure here makes QtTest skip all the test functions, so none of them runs without the
    // isolated directory.
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
}

void TestPreferences::init()
{
    // Runs before each data row too, not just once per function. The store is cleared first, so
    // the new updater starts on an empty one.
    GlobalSettings().clear();
    // The feed points at the local machine, so the tests do not depend on a server elsewhere.
    useUpdater(QStringLiteral("http://127.0.0.1:9"));
}

void TestPreferences::cleanup()
{
    // QtTest calls this after a failed test as well, so the updater is gone before the next init()
    // clears the store.
    updater.reset();
}

void TestPreferences::useUpdater(const QString& feedBaseUrl)
{
    // Without this reset, make_unique would construct the new updater while the old one was still
    // alive, since the assignment destroys the old one only afterwards.
    updater.reset();
    UpdaterConfig config;
    config.feedBaseUrl = feedBaseUrl;
    updater = std::make_unique<WindowsUpdater>(config);
}

void TestPreferences::freshStoreShowsTheDefaults()
{
    Preferences dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(child<QTabWidget>(dialog, "tabWidget")->currentIndex(), 0);
    QVERIFY(child<QCheckBox>(dialog, "autoUpdatesCheckBox")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "includeBetaUpdatesCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "sendStatisticsCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "sendStatisticsCheckBox")->isEnabled());
    // The dialog is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(child<QLabel>(dialog, "updatesNotConfiguredLabel")->isHidden());
    QVERIFY(!child<QCheckBox>(dialog, "enableOpenGL")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "publishAutoClose")->isChecked());
    QCOMPARE(child<GDirectoryEdit>(dialog, "exporterDirectory")->text(), QString());
    QCOMPARE(child<GColorButton>(dialog, "gridColor1")->color(), QColor(Qt::white));
    QCOMPARE(child<GColorButton>(dialog, "gridColor2")->color(), QColor(0xC4, 0xC4, 0xC4));
    QVERIFY(!child<GColorButton>(dialog, "gridColor1")->isAlphaAllowed());
    // Nothing saved, nothing to reset.
    QVERIFY(!child<QPushButton>(dialog, "resetSavedDefaultValues")->isEnabled());
    // Showing defaults must not write them: constructing the dialog leaves the store as empty as
    // init() made it.
    QVERIFY(storeContents().isEmpty());
}

void TestPreferences::storedValuesAreShownAsStored()
{
    {
        // The block ends this settings object before the dialog is built, so the dialog reads
        // values whose writer is finished.
        GlobalSettings settings;
        // As the next start reads it back from the file: a negative number as text.
        settings.setValue(QStringLiteral("gridColor1"), QString::number(qint32(0xFF336699)));
        settings.setValue(QStringLiteral("gridColor2"), 0x00808080);        // alpha 0
        settings.setValue(QStringLiteral("customExporterPath"), QStringLiteral("  exporters "));
        settings.setValue(QStringLiteral("enableOpenGL"), true);
        settings.setValue(QStringLiteral("publishAutoClose"), true);
        settings.setValue(QStringLiteral("sendStatisticsEnabled"), false);
    }
    Preferences dialog;
    // The stored text is "-13408615", which is 0xFF336699 minus 2^32. Reading it back has to give
    // the same 32 bits, alpha included.
    QCOMPARE(child<GColorButton>(dialog, "gridColor1")->color().rgba(), 0xFF336699u);
    // rgb() reports an opaque colour whatever the alpha is, so 0x00808080 in the store compares as
    // 0xFF808080 here. Only the colour channels are checked, not the alpha.
    QCOMPARE(child<GColorButton>(dialog, "gridColor2")->color().rgb(), 0xFF808080u);
    // The spaces at both ends belong to the path; the dialog must show them untrimmed.
    QCOMPARE(child<GDirectoryEdit>(dialog, "exporterDirectory")->text(), QStringLiteral("  exporters "));
    QVERIFY(child<QCheckBox>(dialog, "enableOpenGL")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "publishAutoClose")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "sendStatisticsCheckBox")->isChecked());
}

// Changes every preference the dialog shows, answering its questions so that each
// change stands.
void TestPreferences::changeEverything(Preferences& dialog)
{
    // A QColor made from three channels has alpha 255, which is why okStoresEveryChange() expects
    // 0xFF102030 and 0xFFF0E0D0.
    child<GColorButton>(dialog, "gridColor1")->setColor(QColor(0x10, 0x20, 0x30));
    child<GColorButton>(dialog, "gridColor2")->setColor(QColor(0xF0, 0xE0, 0xD0));
    // GDirectoryEdit is a compound widget, so the keys go to the line edit inside it. The path has
    // a space at each end to show that storing does not trim either.
    QTest::keyClicks(child<GDirectoryEdit>(dialog, "exporterDirectory")->lineEdit(),
                     QStringLiteral(" /tmp/my exporters "));
    child<QCheckBox>(dialog, "publishAutoClose")->click();
    ShownBox question;
    // Yes lets the switch to OpenGL stand; No would take the check mark away again, as
    // openGLBoxShowsWhatOkStores() shows.
    answerNextBox(QMessageBox::Yes, &question);
    child<QCheckBox>(dialog, "enableOpenGL")->click();
    ShownBox reset;
    answerNextBox(QMessageBox::Ok, &reset);
    child<QPushButton>(dialog, "resetSavedDefaultValues")->click();
    // This box starts checked and the beta box unchecked, so one click each turns automatic
    // updates off and beta updates on.
    child<QCheckBox>(dialog, "autoUpdatesCheckBox")->click();
    child<QCheckBox>(dialog, "includeBetaUpdatesCheckBox")->click();
    ShownBox appeal;
    // The box asks the user to keep the statistics on, so No is the answer that leaves them
    // switched off.
    answerNextBox(QMessageBox::No, &appeal);
    child<QCheckBox>(dialog, "sendStatisticsCheckBox")->click();
}

void TestPreferences::okStoresEveryChange()
{
    // Gives the reset button something to reset. It is also the one key that may be in the store
    // until Ok is clicked.
    GlobalSettings().setValue(QStringLiteral("defaultSettings"), QStringLiteral("<data/>"));
    Preferences dialog;
    dialog.show();
    changeEverything(dialog);

    // Nothing is stored before Ok.
    QCOMPARE(storeContents().keys(), QStringList({"defaultSettings"}));
    child<QPushButton>(dialog, "okButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    GlobalSettings settings;
    // The raw entry is a signed number: 0xFF102030 becomes -15720400. The accessor on the next
    // line gives the same bits back as unsigned.
    QCOMPARE(settings.value("gridColor1").toInt(), qint32(0xFF102030));
    QCOMPARE(settings.gridColor1(), 0xFF102030u);
    QCOMPARE(settings.gridColor2(), 0xFFF0E0D0u);
    QCOMPARE(settings.customExporterPath(), QStringLiteral(" /tmp/my exporters "));
    QVERIFY(settings.publishAutoClose());
    QVERIFY(settings.readEnableOpenGL());
    // The reset removes the key altogether instead of leaving an empty value behind.
    QVERIFY(!settings.contains("defaultSettings"));
    // The three update preferences are read back from the updater rather than by key, so this also
    // shows that Ok reached the running updater.
    QVERIFY(!updater->autoUpdatesEnabled());
    QVERIFY(updater->enableBetaUpdates());
    QVERIFY(!updater->sendStatisticsEnabled());
}

void TestPreferences::otherWaysOutStoreNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close button") << "close";
}

void TestPreferences::otherWaysOutStoreNothing()
{
    QFETCH(QString, way);
    GlobalSettings().setValue(QStringLiteral("defaultSettings"), QStringLiteral("<data/>"));
    // A stored colour other than the one changeEverything() picks: if a way out stored the
    // dialog's colour, 0xFF102030 would replace this value in the comparison.
    GlobalSettings().setGridColor1(0xFF000000);
    // Taken before the dialog exists, so a write from its constructor would count as a difference
    // too.
    const Snapshot before = storeContents();

    Preferences dialog;
    dialog.show();
    // The ways out are tried on a window that is really up: QDialog::close() calls reject() only
    // while the dialog is visible.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    changeEverything(dialog);

    // Any name other than these two falls through to close(), so a new data row needs a branch of
    // its own here.
    if (way == "cancel")
        child<QPushButton>(dialog, "cancelButton")->click();
    else if (way == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    // Rejected is also the result a dialog starts with, so it is the hidden dialog that shows the
    // way out was taken.
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(storeContents(), before);
}

void TestPreferences::openGLBoxShowsWhatOkStores_data()
{
    QTest::addColumn<bool>("stored");
    // The button travels as an int and is turned back into a StandardButton in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedText");
    // One value serves two checks: the state of the box after the answer and the value stored
    // after Ok.
    QTest::addColumn<bool>("expectedBox");

    const QString question =
        "<html>Enabling OpenGL rendering improves the rendering speed but might lead to crashes on "
        "some systems. Please turn it off if you encounter unstable system behavior.<br/><br/>"
        "Changing this option requires a restart of Atlasmith.<br/><br/>Do you really want to "
        "enable OpenGL?</html>";
    const QString restart = "Please restart Atlasmith to deactivate OpenGL rendering!";
    QTest::newRow("switched on, Yes") << false << int(QMessageBox::Yes) << "Warning" << question << true;
    QTest::newRow("switched on, No") << false << int(QMessageBox::No) << "Warning" << question << false;
    QTest::newRow("switched off") << true << int(QMessageBox::Ok) << "Warning" << restart << false;
}

void TestPreferences::openGLBoxShowsWhatOkStores()
{
    QFETCH(bool, stored);
    QFETCH(int, answer);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedText);
    QFETCH(bool, expectedBox);
    // The stored value decides which box the click brings up: from false it asks before switching
    // on, from true it just tells the user to restart.
    GlobalSettings().setEnableOpenGL(stored);

    Preferences dialog;
    auto* box = child<QCheckBox>(dialog, "enableOpenGL");
    ShownBox shown;
    answerNextBox(QMessageBox::StandardButton(answer), &shown);
    box->click();
    QCOMPARE(shown.title, expectedTitle);
    QCOMPARE(shown.text, expectedText);
    QCOMPARE(box->isChecked(), expectedBox);
    child<QPushButton>(dialog, "okButton")->click();
    // For "switched on, No" the box has gone back to unchecked by now, so Ok stores false although
    // the user had clicked it.
    QCOMPARE(GlobalSettings().readEnableOpenGL(), expectedBox);
}

void TestPreferences::statisticsAppealKeepsOrClears()
{
    // On the cleared store the statistics box starts checked, so the first click tries to switch
    // it off and brings up the appeal.
    Preferences dialog;
    auto* statistics = child<QCheckBox>(dialog, "sendStatisticsCheckBox");
    ShownBox appeal;
    answerNextBox(QMessageBox::Yes, &appeal);
    statistics->click();
    QCOMPARE(appeal.text, QStringLiteral("Please help to improve Atlasmith!"));
    QVERIFY(appeal.informativeText.contains("<li>Number of crashes since last update</li>"));
    QVERIFY(appeal.hasOwnPicture);
    QVERIFY(statistics->isChecked());

    // Yes put the check mark back, so the second click asks again; this time No lets it go.
    answerNextBox(QMessageBox::No, &appeal);
    statistics->click();
    QVERIFY(!statistics->isChecked());

    // Switching them on again asks nothing.
    statistics->click();
    QVERIFY(statistics->isChecked());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPreferences::resetOfSavedDefaults()
{
    GlobalSettings().setValue(QStringLiteral("defaultSettings"), QStringLiteral("<data/>"));
    Preferences dialog;
    auto* reset = child<QPushButton>(dialog, "resetSavedDefaultValues");
    auto* pending = child<QLabel>(dialog, "resetPendingLabel");
    QVERIFY(reset->isEnabled());
    QVERIFY(pending->isHidden());

    ShownBox question;
    // Cancel first: button, label and store must be as before, so that the same button can be
    // clicked again below.
    answerNextBox(QMessageBox::Cancel, &question);
    reset->click();
    QCOMPARE(question.title, QStringLiteral("Reset saved defaults?"));
    QCOMPARE(question.text,
             QStringLiteral("Do you really want to reset your saved default values to factory settings?"));
    QVERIFY(reset->isEnabled());
    QVERIFY(pending->isHidden());

    answerNextBox(QMessageBox::Ok, &question);
    reset->click();
    // After Ok in the question the reset is merely pending: the button is disabled and the label
    // appears, but the entry stays in the store until the dialog itself is accepted.
    QVERIFY(!reset->isEnabled());
    QVERIFY(!pending->isHidden());
    QVERIFY(GlobalSettings().contains("defaultSettings"));

    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(!GlobalSettings().contains("defaultSettings"));
}

void TestPreferences::updatesNotConfigured()
{
    // Replaces the updater from init(). This has to come before the dialog, whose notice and check
    // boxes depend on it.
    useUpdater(QString());
    Preferences dialog;
    auto* notice = child<QLabel>(dialog, "updatesNotConfiguredLabel");
    QVERIFY(!notice->isHidden());
    QVERIFY(notice->text().contains("not configured"));
    // The widget name doubles as the failure message, so a failing pass of the loop says which box
    // it was.
    for (const char* name : {"autoUpdatesCheckBox", "includeBetaUpdatesCheckBox", "sendStatisticsCheckBox"})
        QVERIFY2(!child<QCheckBox>(dialog, name)->isEnabled(), name);
    child<QPushButton>(dialog, "okButton")->click();
    GlobalSettings settings;
    // Ok must not write the state of the disabled boxes. The keys stay absent, so the defaults
    // still apply once updates are configured.
    QVERIFY(!settings.contains("autoUpdatesEnabled"));
    QVERIFY(!settings.contains("sendStatisticsEnabled"));
}

void TestPreferences::flashButtonOpensTheFlashDialog()
{
    Preferences dialog;
    bool opened = false;
    // The dialog has to be rejected here, because the click below returns only when it has closed.
    onNextModal<FindFlashDialog>([&opened](FindFlashDialog* flash) {
        opened = true;
        flash->reject();
    });
    child<QPushButton>(dialog, "flashPlayerPlugin")->click();
    QVERIFY(opened);
    // Leaving the Flash dialog without a choice must not leave a path in the store.
    QVERIFY(!GlobalSettings().contains(FindFlashDialog::flashPlayerPathKey));
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
