// The publish dialog fed with a publish job's signals: its states, filters, AutoClose
// and Abort.
#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "settings/core/GSettings.h"
#include "app/publish/PublishDialog.h"
#include "gtools/widgets/action/GSpinner.h"
#include "jobs/PackerJob.h"
#include "settings/Settings.h"
#include <QCheckBox>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Filters hide rows of the log instead of removing them, so count() covers hidden rows too and
// each item has to be asked. The texts come back in log order.
QStringList shownLines(const QListWidget* log)
{
    QStringList lines;
    for (int row = 0; row < log->count(); ++row) {
        if (!log->item(row)->isHidden())
            lines.append(log->item(row)->text());
    }
    return lines;
}

// The dialog keeps each line's kind in the item's Qt::UserRole data. The row must exist, because
// item() gives null past the end and the result is used unchecked.
PublishDialog::ItemType kindOf(const QListWidget* log, int row)
{
    return log->item(row)->data(Qt::UserRole).value<PublishDialog::ItemType>();
}

// The dialog's widgets, found by their object names.
struct Form
{
    // The pointers are borrowed from the dialog and dangle once it is deleted, so no Form may be
    // used after settle() has removed a closed dialog.
    explicit Form(const QDialog* dialog)
        : log(child<QListWidget>(dialog, "log"))
        , statusLabel(child<QLabel>(dialog, "statusLabel"))
        , spinner(child<GSpinner>(dialog, "spinner"))
        , pushButton(child<QPushButton>(dialog, "pushButton"))
        , autoClose(child<QCheckBox>(dialog, "autoClose"))
        , filterOk(child<QCheckBox>(dialog, "filterOk"))
        , filterWarning(child<QCheckBox>(dialog, "filterWarning"))
        , filterError(child<QCheckBox>(dialog, "filterError"))
    {
    }

    QListWidget* log;
    QLabel* statusLabel;
    GSpinner* spinner;
    QPushButton* pushButton;
    QCheckBox* autoClose;
    QCheckBox* filterOk;
    QCheckBox* filterWarning;
    QCheckBox* filterError;
};

// Runs the deferred deletion of a closed dialog.
void settle()
{
    // A deleteLater() request is carried out only by the event loop, and a test function does not
    // return to it between two checks. Sending the posted DeferredDelete events by hand, for all
    // receivers, makes a QPointer to a closed dialog null at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Most tests call the dialog's slots directly and so need no job. The two abort tests connect a
// real job through watch() but emit its first signal themselves, and the last test runs a job
// through a controller.
class PublishDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void cleanRunClosesWithAutoClose();
    void cleanRunWaitsWithoutAutoClose();
    void warningNeverClosesByItself();
    void linesAndProgress();
    void filters();
    void abortWaitsForTheJob();
    void closeButtonAbortsToo();
    void publishThroughTheController();
};

void PublishDialogTest::init()
{
    // The dialog stores its check boxes in the settings, and filters() leaves several of them
    // changed. Clearing before each test brings back the defaults: all filters on, AutoClose off.
    GSettings().clear();
}

void PublishDialogTest::cleanRunClosesWithAutoClose()
{
    // The value has to be stored before the dialog is built, since the check box is expected to be
    // ticked straight after construction.
    GSettings().setValue(QStringLiteral("publishAutoClose"), true);
    // A closed dialog deletes itself, so it lives on the heap and the QPointer shows when it has
    // gone.
    QPointer<PublishDialog> dialog = new PublishDialog(nullptr);
    QVERIFY(Form(dialog).autoClose->isChecked());
    dialog->show();
    dialog->onActivity(1, QStringLiteral("Writing sheet.png"));
    dialog->onFinished(nullptr);
    QVERIFY(!dialog->isVisible());
    // The result is read before settle(), because afterwards there is no dialog left to ask.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    settle();
    QVERIFY(dialog.isNull());
}

void PublishDialogTest::cleanRunWaitsWithoutAutoClose()
{
    // Nothing is stored after init(), so this dialog shows the default, with AutoClose off.
    QPointer<PublishDialog> dialog = new PublishDialog(nullptr);
    const Form form(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Publish..."));
    QCOMPARE(form.statusLabel->text(), QStringLiteral("Waiting ..."));
    QVERIFY(form.spinner->isSpinning());
    QVERIFY(!form.autoClose->isChecked());
    dialog->show();

    // The first message is what takes the dialog from Waiting to Running.
    dialog->onActivity(1, QStringLiteral("Writing sheet.png"));
    QCOMPARE(dialog->state(), PublishDialog::Running);
    QCOMPARE(form.statusLabel->text(), QStringLiteral("Processing ..."));
    dialog->onFinished(nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->state(), PublishDialog::Finished);
    // The first number counts errors and the second warnings. The text must match exactly,
    // including the space at its end.
    QCOMPARE(form.statusLabel->text(),
             QStringLiteral("Completed with <img src=\":/resources/error.png\"/> 0 and "
                            "<img src=\":/resources/warning.png\"/> 0 "));
    QCOMPARE(form.pushButton->text(), QStringLiteral("Ok"));
    QVERIFY(!form.spinner->isSpinning());
    QVERIFY(form.spinner->isHidden());
    // The only row was a step in progress until onFinished() ended it.
    QCOMPARE(kindOf(form.log, 0), PublishDialog::StepDone);

    // The button that aborts a running job now reads Ok and closes the dialog.
    form.pushButton->click();
    QVERIFY(!dialog->isVisible());
    settle();
    QVERIFY(dialog.isNull());
}

void PublishDialogTest::warningNeverClosesByItself()
{
    GSettings().setValue(QStringLiteral("publishAutoClose"), true);
    QPointer<PublishDialog> dialog = new PublishDialog(nullptr);
    dialog->show();
    dialog->onActivity(1, QStringLiteral("Writing sheet.png"));
    // One warning is enough to keep the dialog open although AutoClose is on.
    dialog->onWarning(QStringLiteral("sprite.png is empty"));
    dialog->onFinished(nullptr);
    // Any pending deletion is run first. Without this the QPointer would still be set even if the
    // dialog had closed and was only waiting to be deleted.
    settle();
    QVERIFY(!dialog.isNull());
    QVERIFY(dialog->isVisible());
    QCOMPARE(Form(dialog).statusLabel->text(),
             QStringLiteral("Completed with <img src=\":/resources/error.png\"/> 0 and "
                            "<img src=\":/resources/warning.png\"/> 1 "));
    dialog->reject(); // Escape closes a finished dialog
    QVERIFY(!dialog->isVisible());
    settle();
    QVERIFY(dialog.isNull());
}

void PublishDialogTest::linesAndProgress()
{
    // AutoClose is off and nothing here closes the dialog, so it can live on the stack.
    PublishDialog dialog(nullptr);
    QListWidget* log = Form(&dialog).log;
    // The first argument is the message's level. Level 1 adds a line, level 2 adds none, and level
    // 0, used further down, adds one as well.
    dialog.onActivity(1, QStringLiteral("Loading sprites"));
    dialog.onActivity(2, QStringLiteral("12 of 40 sprites"));
    QCOMPARE(log->count(), 1); // progress notices never appear
    QCOMPARE(kindOf(log, 0), PublishDialog::StepInProgress);
    QCOMPARE(log->item(0)->foreground().color(), QColor(0, 0, 0));

    dialog.onError(QStringLiteral("Can't write sheet.png"));
    QCOMPARE(kindOf(log, 0), PublishDialog::StepDone); // the next message ends a step
    QCOMPARE(kindOf(log, 1), PublishDialog::Error);
    QCOMPARE(log->item(1)->foreground().color(), QColor(255, 0, 0));
    // This becomes row 2, after the step and the error. onFinished() then marks it StepDone like
    // any other open step.
    dialog.onActivity(0, QStringLiteral("Aborting..."));
    dialog.onFinished(nullptr);
    QCOMPARE(kindOf(log, 2), PublishDialog::StepDone);
    QCOMPARE(dialog.errorCount(), 1);
    // Only the error count is followed by "and", so this matches one error and can't be met by the
    // warning count.
    QVERIFY(Form(&dialog).statusLabel->text().contains(QStringLiteral("/> 1 and")));
}

void PublishDialogTest::filters()
{
    {
        // The inner block destroys the first dialog before the second is built, so the second can
        // know the choices only from the settings.
        PublishDialog dialog(nullptr);
        const Form form(&dialog);
        for (QCheckBox* filter : {form.filterOk, form.filterWarning, form.filterError})
            QVERIFY(filter->isChecked());
        // The log gets three steps, one warning and one error. Each step is ended by the message
        // after it, the last one by onFinished(), so all three count as StepDone and answer to
        // filterOk.
        dialog.onActivity(1, QStringLiteral("Loading sprites"));
        dialog.onWarning(QStringLiteral("a warning"));
        dialog.onActivity(1, QStringLiteral("Writing sheet.png"));
        dialog.onError(QStringLiteral("an error"));
        dialog.onActivity(1, QStringLiteral("Writing sheet.plist"));
        dialog.onFinished(nullptr);

        // Each click flips a ticked filter. With filterOk off, the three steps vanish and the
        // warning and the error stay.
        form.filterOk->click();
        QCOMPARE(shownLines(form.log), (QStringList{"a warning", "an error"}));
        form.filterWarning->click();
        QCOMPARE(shownLines(form.log), QStringList{"an error"});
        // Switching a filter back on reveals its old lines in their original places, around the
        // error, while the warning stays hidden.
        form.filterOk->click();
        QCOMPARE(shownLines(form.log),
                 (QStringList{"Loading sprites", "Writing sheet.png", "an error", "Writing sheet.plist"}));
        // This leaves filterOk on and the other two off, which is the state the second dialog must
        // start with.
        form.filterError->click();
        QCOMPARE(shownLines(form.log), (QStringList{"Loading sprites", "Writing sheet.png", "Writing sheet.plist"}));
        form.autoClose->click();
    }
    // The next dialog starts with the same choices and applies them to new lines.
    PublishDialog next(nullptr);
    const Form form(&next);
    QVERIFY(form.filterOk->isChecked());
    QVERIFY(!form.filterWarning->isChecked());
    QVERIFY(!form.filterError->isChecked());
    QVERIFY(form.autoClose->isChecked());
    QCOMPARE(GSettings().value(QStringLiteral("publishDisplayWarnings")).toBool(), false);
    // With this click all three filters are off. The warning added below ends the step, which
    // turns it into a StepDone line and so hides it.
    form.filterOk->click();
    next.onActivity(1, QStringLiteral("Loading sprites"));
    next.onWarning(QStringLiteral("hidden warning"));
    QCOMPARE(shownLines(form.log), QStringList{}); // the finished step and the warning are hidden
}

// Abort before the first message does nothing; while running it waits for the job's end.
void PublishDialogTest::abortWaitsForTheJob()
{
    // The job has no packer and is never launched through a controller; the test plays its part by
    // emitting its signals.
    auto* job = new PackerJob(nullptr, PackerJob::Publish, Settings::loadDefaults());
    QPointer<PublishDialog> dialog = new PublishDialog(nullptr);
    dialog->watch(job);
    dialog->show();

    // In the Waiting state the click must change neither the dialog nor the job's abort flag.
    Form(dialog).pushButton->click();
    QCOMPARE(dialog->state(), PublishDialog::Waiting);
    QVERIFY(!job->isAborted());

    // The signal reaches the dialog through the connections made by watch() and moves it to
    // Running, the state in which the button does abort.
    emit job->activity(1, QStringLiteral("Checking files"));
    Form(dialog).pushButton->click();
    QCOMPARE(dialog->state(), PublishDialog::Aborting);
    QCOMPARE(Form(dialog).statusLabel->text(), QStringLiteral("Aborting ..."));
    QVERIFY(job->isAborted());
    QVERIFY(dialog->isVisible());
    // The dialog adds this line to the log as soon as abort is requested, before the job has
    // ended.
    QCOMPARE(shownLines(Form(dialog).log).last(), QStringLiteral("Aborting..."));

    // The job ends on its next step and says so; the dialog closes then.
    QTRY_VERIFY(dialog.isNull());
    // The dialog only watches the job and does not own it, so the test deletes it once the dialog
    // has gone.
    delete job;
}

void PublishDialogTest::closeButtonAbortsToo()
{
    auto* job = new PackerJob(nullptr, PackerJob::Publish, Settings::loadDefaults());
    QPointer<PublishDialog> dialog = new PublishDialog(nullptr);
    dialog->watch(job);
    dialog->show();
    emit job->activity(1, QStringLiteral("Checking files"));
    // close() returns false when the dialog refuses the close event. The message above is needed
    // first, as it puts the dialog into Running.
    QVERIFY(!dialog->close()); // the window's close button: abort, stay open
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->state(), PublishDialog::Aborting);
    QTRY_VERIFY(dialog.isNull());
    delete job;
}

// A publish run handed to the window's controller, as the window's publish action does:
// the dialog follows it to the end; a second run finds nothing changed.
void PublishDialogTest::publishThroughTheController()
{
    QTemporaryDir folder;
    auto* project = Settings::loadDefaults();
    makeSprite(folder.filePath(QStringLiteral("sprites/a.png")), QSize(10, 10), Qt::red);
    makeSprite(folder.filePath(QStringLiteral("sprites/b.png")), QSize(6, 14), Qt::blue);
    project->addFiles({folder.filePath(QStringLiteral("sprites"))});
    // Nothing in this test creates the "out" folder, yet the sheet is expected there after the
    // run.
    project->setTextureFileName(GFileName(folder.filePath(QStringLiteral("out/sheet.png"))));
    project->setDataFileName(GFileName(folder.filePath(QStringLiteral("out/sheet.plist"))));
    Global* global = createController(project);

    QStringList lastLines;
    // Both runs use the same unchanged project, so the second finds the files written by the
    // first.
    for (int run = 0; run < 2; ++run) {
        QPointer<PublishDialog> dialog = new PublishDialog(nullptr);
        dialog->show();
        // The job gets its own copy of the settings, separate from the object the controller
        // keeps.
        auto* job = new PackerJob(global->atlasmith(), PackerJob::Publish,
                                  static_cast<Settings*>(global->settings()->clone()));
        // Watching starts before the launch so that the dialog misses none of the job's signals.
        dialog->watch(job);
        global->launchJob(job);
        // The macro runs the event loop while it waits. AutoClose is off, so the dialog is still
        // there to be asked once it has finished.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->state(), PublishDialog::Finished, 20000);
        QCOMPARE(dialog->errorCount(), 0);
        const Form form(dialog);
        // All rows being StepDone means that no warning or error was logged and no step was left
        // in progress.
        for (int row = 0; row < form.log->count(); ++row)
            QCOMPARE(kindOf(form.log, row), PublishDialog::StepDone);
        // Each run overwrites the lines, so after the loop they are those of the second run.
        lastLines = shownLines(form.log);
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("out/sheet.png"))));
        form.pushButton->click();
        settle();
        QVERIFY(dialog.isNull());
    }
    QVERIFY2(lastLines.join(QLatin1Char('\n')).contains(QStringLiteral("Nothing to do")), qPrintable(lastLines.join('|')));
    QVERIFY(shutDownController(global));
}

ATLASMITH_APP_TEST_MAIN(PublishDialogTest)
#include "tst_publishdialog.moc"
