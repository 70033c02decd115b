// The publish dialog after a real publish of the bundled sample sprites, and after a
// run with a warning and an error, for a person to look at.
#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "app/publish/PublishDialog.h"
#include "jobs/Atlasmith.h"
#include "jobs/PackerJob.h"
#include "settings/Settings.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// QVERIFY2 returns from this helper only: after a failed save the test is marked as failed, but
// the calling function carries on.
void save(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(ATLASMITH_SCREENSHOT_DIR));
    const QString path = QStringLiteral(ATLASMITH_SCREENSHOT_DIR "/%1.png").arg(name);
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

} // namespace

// The first test runs a real job on a worker thread and lets the dialog follow it; the second
// calls the dialog's slots by hand, so its messages are the same on every machine.
class PublishDialogShot : public QObject
{
    Q_OBJECT

private slots:
    void afterARun();
    void afterProblems();
};

void PublishDialogShot::afterARun()
{
    QTemporaryDir output;
    auto* project = Settings::loadDefaults();
    project->addFiles({QStringLiteral(ATLASMITH_SAMPLE_SPRITES)});
    project->setTextureFileName(GFileName(output.filePath(QStringLiteral("sheet.png"))));
    project->setDataFileName(GFileName(output.filePath(QStringLiteral("sheet.plist"))));

    QThread worker;
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    auto* queue = new Atlasmith;
    queue->moveToThread(&worker);
    // The queue lives in the worker thread, so it is deleted there, as the thread finishes, and
    // not from the test.
    connect(&worker, &QThread::finished, queue, &QObject::deleteLater);
    worker.start();

    auto* job = new PackerJob(queue, PackerJob::Publish, project);
    auto* dialog = new PublishDialog(nullptr);
    // The dialog watches the job before the job is queued, so that no early report is lost.
    dialog->watch(job);
    // The job may be gone once it has reported done, so from then on the test asks the dialog for
    // the state and leaves the job pointer alone.
    connect(job, &PackerJob::done, job, &PackerJob::deleteJob);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // With the queue as its context object, the lambda runs in the worker thread, where addJob()
    // belongs.
    QMetaObject::invokeMethod(queue, [queue, job] { queue->addJob(job); }, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->state(), PublishDialog::Finished, 60000);
    QVERIFY(QFileInfo::exists(output.filePath(QStringLiteral("sheet.png"))));
    save(dialog, QStringLiteral("publish-dialog-done"));
    delete dialog;

    // Shutting the queue down is what ends the worker. The wait matters because a QThread must not
    // be destroyed while it is still running.
    QMetaObject::invokeMethod(queue, &Atlasmith::shutDown, Qt::QueuedConnection);
    QVERIFY(worker.wait(10000));
}

void PublishDialogShot::afterProblems()
{
    PublishDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.onActivity(1, QStringLiteral("Checking files"));
    dialog.onActivity(1, QStringLiteral("Loading 5 sprites"));
    // The warning and the error below each have ordinary activity after them, so the picture shows
    // problems in the midst of a run that goes on to its end.
    dialog.onWarning(QStringLiteral("Sprite name items/gem.png is used twice"));
    dialog.onActivity(1, QStringLiteral("Writing /home/me/game/art/sheet.png"));
    dialog.onError(QStringLiteral("Can't write /home/me/game/art/sheet.plist: Permission denied"));
    dialog.onActivity(1, QStringLiteral("Writing /home/me/game/art/sheet-sd.png"));
    // There is no job behind these messages, hence the null pointer.
    dialog.onFinished(nullptr);
    QTest::qWait(100);
    save(&dialog, QStringLiteral("publish-dialog-problems"));
}

ATLASMITH_APP_TEST_MAIN(PublishDialogShot)
#include "shot_publishdialog.moc"
