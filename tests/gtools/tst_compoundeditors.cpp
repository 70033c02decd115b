// The size editor's limits, empty values, squared mode and owner checks, and the file
// and folder editors with their dialogs and remembered folders.
#include "BoundEditorFixtures.h"

#include "settings/core/GSettings.h"
#include "gtools/widgets/combobox/GIntComboBox.h"
#include "gtools/widgets/compound/GDirectoryEdit.h"
#include "gtools/widgets/compound/GFileNameEdit.h"
#include "gtools/widgets/compound/GSizeWidget.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/lineedit/GPluggableValidatorCallback.h"
#include "gtools/widgets/simple/GPopupIcon.h"

#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Checks editors made of several parts by typing into their fields or answering their dialogs,
// then comparing the error text, the emitted signal and the property they are connected to. Two
// kinds of refusal are kept apart: a bad coordinate emits an invalid size, while a refusal by an
// added check emits nothing; both leave the property alone. The file and folder editors open
// blocking dialogs, so a shared helper schedules the answer before it triggers them. Settings are
// cleared once at the start, since editors remember folders there.
class TestCompoundEditors : public QObject
{
    Q_OBJECT

public:
    // Follows the callback's contract: true accepts and leaves the message alone, false refuses
    // and fills in the text for the error icon.
    bool squareOnly(QSize size, QString* message)
    {
        if (size.width() == size.height())
            return true;
        *message = QStringLiteral("Must be square");
        return false;
    }

    // Refuses without a message, for the case in which there is nothing to show.
    bool refuseSilently(QSize, QString*) { return false; }

private slots:
    void initTestCase();

    void typedCoordinate_data();
    void typedCoordinate();
    void firstValidValueAfterErrorIsWritten();
    void squaredModeUsesWidthForBoth();
    void setValueFillsQuietly();
    void hidingWidthKeepsHeight();
    void ownerChecksGuardTheProperty();
    void fileDialogStartsInLastFolderOfProperty();
    void cancelledDialogKeepsName();
    void directoryDialogSetsFolder();

private:
    // Runs action while answering the modal file dialog it opens: inspect sees the
    // dialog, then it is accepted with chosen, or rejected when chosen is empty.
    void answerFileDialog(const std::function<void()>& action,
                          const std::function<void(QFileDialog*)>& inspect, const QString& chosen);
};

void TestCompoundEditors::initTestCase()
{
    registerSettingsClasses();
    QStandardPaths::setTestModeEnabled(true);
    // Qt derives its default settings and data locations from these two names, so they are set
    // before the settings are cleared.
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_compoundeditors"));
    GSettings().clear();
}

// Replaces the field's text in one edit, as pasting does.
static void typeInto(GIntComboBox* box, const QString& text)
{
    // Typing 20000 key by key would pass through valid sizes such as 2 and 20, and each could be
    // written to the property. Replacing the selection avoids that, and inserting an empty text
    // clears the field.
    box->lineEdit()->selectAll();
    box->lineEdit()->insert(text);
}

void TestCompoundEditors::typedCoordinate_data()
{
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QSize>("emitted");
    QTest::addColumn<QSize>("stored");

    const QString tooLarge = QStringLiteral("Sizes are restricted to a maximum of 16384 for stability reasons");
    const QString notPositive = QStringLiteral("Size must be a positive integer value");
    // The size that is emitted while a coordinate is refused; the property does not receive it.
    const QSize none(-1, -1);
    // What fresh settings hold. A refused value must leave it as it is.
    const QSize before(2048, 2048);
    QTest::newRow("too large") << false << "20000" << tooLarge << none << before;
    // The limit is inclusive: 16384 is accepted, and only the width changes.
    QTest::newRow("largest") << false << "16384" << QString() << QSize(16384, 2048) << QSize(16384, 2048);
    QTest::newRow("zero") << false << "0" << notPositive << none << before;
    QTest::newRow("negative") << false << "-5" << notPositive << none << before;
    QTest::newRow("odd size") << false << "300" << QString() << QSize(300, 2048) << QSize(300, 2048);
    QTest::newRow("empty refused") << false << "" << "Value must be an integer number" << none << before;
    // An allowed empty width is a real value: it is emitted and stored as -1, beside the untouched
    // height of 2048.
    QTest::newRow("empty allowed") << true << "" << QString() << QSize(-1, 2048) << QSize(-1, 2048);
    QTest::newRow("not a number") << false << "big" << "Value must be an integer number" << none << before;
}

void TestCompoundEditors::typedCoordinate()
{
    QFETCH(bool, allowEmpty);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QSize, emitted);
    QFETCH(QSize, stored);

    Settings settings;
    GSizeWidget editor;
    editor.setAllowEmpty(allowEmpty);
    editor.connectToProperty(&settings, "maxTextureSize");
    QSignalSpy sizes(&editor, &GSizeWidget::sizeChanged);

    typeInto(editor.widthBox(), typed);

    QCOMPARE(editor.widthBox()->errorText(), error);
    QCOMPARE(editor.widthBox()->isValid(), error.isEmpty());
    QVERIFY(!sizes.isEmpty());
    // Only the last signal counts. After an error it differs from the property: typing 0 emits -1
    // by -1, while 2048 by 2048 stays stored.
    QCOMPARE(sizes.last().at(0).toSize(), emitted);
    QCOMPARE(settings.maxTextureSize(), stored);
}

void TestCompoundEditors::firstValidValueAfterErrorIsWritten()
{
    CountingSettings settings;
    GSizeWidget editor;
    editor.connectToProperty(&settings, "maxTextureSize");
    typeInto(editor.widthBox(), QStringLiteral("0"));
    QVERIFY(!editor.widthBox()->isValid());
    QSignalSpy sizes(&editor, &GSizeWidget::sizeChanged);
    // Reset after the bad value has been typed, so that only writes made while recovering are
    // counted.
    settings.resetCalls();

    // Deleting the 0 leaves an empty field, which is refused too. The 7 is then the first valid
    // value and must cause exactly one write.
    QTest::keyClick(editor.widthBox()->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(editor.widthBox()->lineEdit(), QStringLiteral("7"));

    QVERIFY(editor.widthBox()->isValid());
    QCOMPARE(sizes.last().at(0).toSize(), QSize(7, 2048));
    QCOMPARE(settings.maxTextureSize(), QSize(7, 2048));
    QCOMPARE(settings.calls("setMaxTextureSize"), 1);
}

void TestCompoundEditors::squaredModeUsesWidthForBoth()
{
    Settings settings;
    // Unequal sides, so it shows whether the height is really ignored in squared mode.
    settings.setMaxTextureSize(QSize(1024, 64));
    GSizeWidget editor;
    editor.connectToProperty(&settings, "maxTextureSize");
    editor.show();
    editor.setSquared(true);
    QCOMPARE(editor.widthLabel()->text(), QStringLiteral("W/H:"));
    QVERIFY(editor.heightBox()->isHidden());
    QVERIFY(editor.heightLabel()->isHidden());
    QSignalSpy sizes(&editor, &GSizeWidget::sizeChanged);

    // The width is taken for both sides, giving 512 by 512; the earlier height of 64 no longer
    // matters.
    typeInto(editor.widthBox(), QStringLiteral("512"));
    QCOMPARE(sizes.last().at(0).toSize(), QSize(512, 512));
    QCOMPARE(settings.maxTextureSize(), QSize(512, 512));

    editor.setSquared(false);
    QCOMPARE(editor.widthLabel()->text(), QStringLiteral("W:"));
    QVERIFY(!editor.heightBox()->isHidden());
}

void TestCompoundEditors::setValueFillsQuietly()
{
    CountingSettings settings;
    GSizeWidget editor;
    editor.connectToProperty(&settings, "maxTextureSize");
    settings.resetCalls();
    QSignalSpy sizes(&editor, &GSizeWidget::sizeChanged);

    // Filling in a value from code is not an edit: both fields change, but no signal is emitted
    // and the property's setter is not called.
    editor.setValue(QSize(256, 128));

    QCOMPARE(editor.widthBox()->currentText(), QStringLiteral("256"));
    QCOMPARE(editor.heightBox()->currentText(), QStringLiteral("128"));
    QCOMPARE(sizes.count(), 0);
    QCOMPARE(settings.calls("setMaxTextureSize"), 0);
}

void TestCompoundEditors::hidingWidthKeepsHeight()
{
    GSizeWidget editor;
    // isVisible() is true only when the parent is shown as well, so the editor has to be on screen
    // for the height checks.
    editor.show();
    editor.setWidthVisible(false);
    QVERIFY(editor.widthBox()->isHidden());
    QVERIFY(editor.widthLabel()->isHidden());
    QVERIFY(editor.heightBox()->isVisible());
    QVERIFY(editor.heightLabel()->isVisible());
    QCOMPARE(editor.heightLabel()->text(), QStringLiteral("H:"));
}

void TestCompoundEditors::ownerChecksGuardTheProperty()
{
    Settings settings;
    GSizeWidget editor;
    editor.addValidator(new GPluggableValidatorCallback<QSize, TestCompoundEditors>(this, &TestCompoundEditors::squareOnly));
    editor.connectToProperty(&settings, "maxTextureSize");
    editor.show();
    QVERIFY(editor.errorIcon()->isHidden());
    QSignalSpy sizes(&editor, &GSizeWidget::sizeChanged);

    // Each coordinate is fine alone, but 512 by 2048 fails the owner's check. The icon takes its
    // message, the property keeps its value and no signal goes out.
    typeInto(editor.widthBox(), QStringLiteral("512"));
    QVERIFY(!editor.errorIcon()->isHidden());
    QCOMPARE(editor.errorIcon()->text(), QStringLiteral("Must be square"));
    QCOMPARE(settings.maxTextureSize(), QSize(2048, 2048));
    QCOMPARE(sizes.count(), 0);

    // Back to 2048 by 2048, which is square: the error disappears and the size is emitted again.
    typeInto(editor.widthBox(), QStringLiteral("2048"));
    QVERIFY(editor.errorIcon()->isHidden());
    QCOMPARE(sizes.last().at(0).toSize(), QSize(2048, 2048));

    GSizeWidget silent;
    silent.addValidator(new GPluggableValidatorCallback<QSize, TestCompoundEditors>(this, &TestCompoundEditors::refuseSilently));
    silent.show();
    silent.setError(QStringLiteral("shown"));
    // The check fails without a text, so validating takes away the error set by hand instead of
    // leaving the old message on display.
    silent.validate();
    QVERIFY(silent.errorIcon()->isHidden());
}

void TestCompoundEditors::answerFileDialog(const std::function<void()>& action,
                                           const std::function<void(QFileDialog*)>& inspect,
                                           const QString& chosen)
{
    bool answered = false;
    // Scheduled before action() runs, because action() blocks in the dialog's own event loop,
    // where this timer then fires. The captured references stay valid as this function is still
    // waiting.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed check here leaves only the lambda. The flag then stays false, so the helper
        // notices that no dialog was answered.
        QVERIFY(dialog);
        inspect(dialog);
        answered = true;
        if (chosen.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog, so the slot is called by its name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    action();
    QVERIFY(answered);
}

void TestCompoundEditors::fileDialogStartsInLastFolderOfProperty()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Only the folder is created. The dialog is in save mode, so the chosen file need not exist
    // yet.
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QString chosen = folder.filePath(QStringLiteral("data/sheet.plist"));

    Settings first;
    GFileNameEdit edit;
    edit.setDialogTitle(QStringLiteral("Save data file"));
    edit.connectToProperty(&first, "dataFileName");
    QSignalSpy names(&edit, &GFileNameEdit::nameChanged);
    answerFileDialog([&] { edit.triggerDialog(); },
                     [](QFileDialog* dialog) {
                         QCOMPARE(dialog->windowTitle(), QStringLiteral("Save data file"));
                         QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                     },
                     chosen);
    QCOMPARE(first.dataFileName().toString(), chosen);
    QCOMPARE(names.count(), 1);
    // The folder is remembered under last_ plus the property's name, without the file name.
    QCOMPARE(GSettings().value(QStringLiteral("last_dataFileName")).toString(),
             folder.filePath(QStringLiteral("data")));

    // Another window's empty editor for the same property starts there too.
    Settings second;
    GFileNameEdit other;
    other.connectToProperty(&second, "dataFileName");
    QString shownFolder;
    // The second editor has no name of its own to start from, so the folder shown can come only
    // from the remembered value. An empty choice cancels the dialog.
    answerFileDialog([&] { other.triggerDialog(); },
                     [&](QFileDialog* dialog) { shownFolder = dialog->directory().absolutePath(); },
                     QString());
    QCOMPARE(shownFolder, folder.filePath(QStringLiteral("data")));
}

void TestCompoundEditors::cancelledDialogKeepsName()
{
    Settings settings;
    settings.setTextureFileName(GFileName(QStringLiteral("/tmp/keep.png")));
    GFileNameEdit edit;
    edit.connectToProperty(&settings, "textureFileName");
    // After cancelling, both the property and the shown text must still hold the old name.
    answerFileDialog([&] { edit.triggerDialog(); }, [](QFileDialog*) {}, QString());
    QCOMPARE(settings.textureFileName().toString(), QStringLiteral("/tmp/keep.png"));
    QCOMPARE(edit.text(), QStringLiteral("/tmp/keep.png"));
}

void TestCompoundEditors::directoryDialogSetsFolder()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("exporters"));
    GDirectoryEdit edit;
    edit.setValue(GFileName(folder.path()));
    // Created after setValue, so only the name chosen in the dialog can be counted.
    QSignalSpy names(&edit, &GDirectoryEdit::nameChanged);
    QString startFolder;
    answerFileDialog([&] { edit.triggerDialog(); },
                     [&](QFileDialog* dialog) {
                         startFolder = dialog->directory().absolutePath();
                         QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
                     },
                     folder.filePath(QStringLiteral("exporters")));
    // No property is connected here; the dialog starts in the folder that the editor already
    // shows.
    QCOMPARE(startFolder, folder.path());
    QCOMPARE(edit.text(), folder.filePath(QStringLiteral("exporters")));
    QCOMPARE(names.count(), 1);
}

QTEST_MAIN(TestCompoundEditors)
#include "tst_compoundeditors.moc"
