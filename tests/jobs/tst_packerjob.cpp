// Preview and publish jobs on the worker thread: signals, outputs, smart update, abort,
// sprites that do not fit, and AutoSD variants.
#include "jobs/Atlasmith.h"
#include "exporters/DataExporterRegistry.h"
#include "jobs/PackerJob.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "packer/results/PackedResult.h"
#include "settings/Settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

// Runs PackerJob objects on a worker thread through one shared Atlasmith queue and checks the
// messages they send and the files they leave. A typical test draws gradient sprites into a folder
// of m_dir, builds Settings whose outputs go to a sibling "-out" folder, and passes both to
// runJob. That method connects a Run to the job's signals, queues the job and spins a local event
// loop until done arrives, so the test body reads as plain sequential code. initTestCase has to
// register the types and catalogues and start the thread before the first job, and cleanupTestCase
// stops the thread before the queue is deleted.
class TestPackerJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void previewJobSignals();
    void publishWritesAndSkipsUnchanged();
    void abortBeforeFirstStep();
    void spritesThatDoNotFit();
    void queuedJobsReportOnlyTheirOwnMessages();
    void nothingToWriteNamesTheEmptyEntries();
    void identicalLayoutVariantsHoldScaledPixels_data();
    void identicalLayoutVariantsHoldScaledPixels();
    void repackedVariantsAndTheirChecks_data();
    void repackedVariantsAndTheirChecks();

private:
    // Collects what one job reported. The lambdas made in record() hold a bare pointer to it, so a
    // Run has to stay in place while the job's messages can still be delivered.
    struct Run
    {
        QStringList errors;
        QStringList warnings;
        QStringList activity;
        int sheetUpdates = 0;
        int modelUpdates = 0;
    };
    void record(PackerJob* job, Run* run);
    Run runJob(int mode, Settings* settings, bool abortAtOnce = false);
    Settings* project(const QString& name);
    QString makeSprite(const QString& name, QSize size, QRgb colour);

    // One folder serves the whole class, so a test needs project names of its own to avoid meeting
    // the outputs of another test.
    QTemporaryDir m_dir;
    QThread m_thread;
    Atlasmith* m_queue = nullptr;
};

void TestPackerJob::initTestCase()
{
    registerSettingsClasses();
    // A signal that carries a PackedResult from one thread to another can only be queued when the
    // type is registered with Qt.
    qRegisterMetaType<PackedResult>("PackedResult");
    DataExporterRegistry::installAsDataFormatCatalog();
    AlgorithmRegistry::installAsAlgorithmCatalog();
    m_queue = new Atlasmith();
    // The queue has no parent, which moveToThread() requires. From here on, calls queued to it run
    // in the event loop of m_thread, not in the test's thread.
    m_queue->moveToThread(&m_thread);
    m_thread.start();
}

void TestPackerJob::cleanupTestCase()
{
    // Queued, so that it runs on the worker thread behind calls posted earlier. Nothing here calls
    // quit(), so the wait() below relies on shutDown ending the thread's event loop; deleting the
    // queue is left until that thread has stopped.
    QMetaObject::invokeMethod(m_queue, &Atlasmith::shutDown, Qt::QueuedConnection);
    m_thread.wait();
    delete m_queue;
}

QString TestPackerJob::makeSprite(const QString& name, QSize size, QRgb colour)
{
    const QString path = m_dir.filePath(name);
    // QImage::save() does not create folders, and names such as "publish/a.png" place the sprite
    // in a subfolder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    // A gradient, so that scaled copies can be told apart from shifted ones.
    for (int y = 0; y < size.height(); ++y) {
        // Red comes from the colour, while green follows x and blue follows y. In a sprite 10
        // pixels wide, x = 9 gives green 9 * 255 / 10 = 229.
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(qRed(colour), (x * 255) / size.width(), (y * 255) / size.height(), 255));
    }
    image.save(path, "PNG");
    return path;
}

Settings* TestPackerJob::project(const QString& name)
{
    // Each call builds a new object, so repeated runs of one project are linked only by the files
    // on disk, which is what the smart update test needs.
    auto* settings = new Settings();
    // The list holds the folder and not single images. The outputs go to a sibling folder, so a
    // published sheet is not picked up as a sprite by the next run.
    settings->setFileList(GFileNameList(QStringList{m_dir.filePath(name)}));
    settings->setTextureFileName(GFileName(m_dir.filePath(name + QStringLiteral("-out/sheet-hd.png"))));
    settings->setDataFileName(GFileName(m_dir.filePath(name + QStringLiteral("-out/sheet-hd.json"))));
    settings->setDataFormat(QStringLiteral("json"));
    // Without trimming a frame keeps the full size of its sprite, which lets tests compare frames
    // with source sizes directly.
    settings->globalSpriteSettings()->setTrimMode(SpriteSettings::None);
    return settings;
}

void TestPackerJob::record(PackerJob* job, Run* run)
{
    // Passing this as context makes the lambdas run on the test's thread when the job emits from
    // the worker, so the Run needs no lock.
    connect(job, &PackerJob::error, this, [run](const QString& m) { run->errors.append(m); });
    connect(job, &PackerJob::warning, this, [run](const QString& m) { run->warnings.append(m); });
    connect(job, &PackerJob::activity, this, [run](int, const QString& m) { run->activity.append(m); });
    connect(job, &PackerJob::sheetUpdated, this, [run] { ++run->sheetUpdates; });
    connect(job, &PackerJob::modelUpdated, this, [run] { ++run->modelUpdates; });
}

// Runs one job from start to finish and returns its messages. The signals are connected before the
// job is queued, so none can be missed.
TestPackerJob::Run TestPackerJob::runJob(int mode, Settings* settings, bool abortAtOnce)
{
    Run run;
    auto* job = new PackerJob(m_queue, mode, settings);
    record(job, &run);
    // The loop lives on this thread, so done reaches it queued, after every message the
    // job sent before it; one sent before the loop runs is delivered once it runs.
    QEventLoop untilDone;
    connect(job, &PackerJob::done, &untilDone, &QEventLoop::quit);
    // The loop object is also the timer's context, so a timer that is still pending when runJob
    // returns dies with the loop and does not touch it.
    QTimer::singleShot(60000, &untilDone, [&untilDone] { untilDone.exit(1); });
    // Called here before the job is queued, so the abort is already in place when the worker
    // reaches the job.
    if (abortAtOnce)
        job->abort();
    // The lambda is run by the queue's own thread, so addJob() is not called across threads.
    QMetaObject::invokeMethod(m_queue, [this, job] { m_queue->addJob(job); }, Qt::QueuedConnection);
    // quit() makes exec() return 0 and the timer makes it return 1. A QVERIFY cannot be used in a
    // function that returns a value, so a job that hangs ends the whole program.
    if (untilDone.exec() != 0)
        qFatal("job did not finish");
    // Posted to the job's own thread rather than run here, so the job is not deleted from under
    // code that is still returning from the done signal.
    QMetaObject::invokeMethod(job, &PackerJob::deleteJob, Qt::QueuedConnection);
    return run;
}

namespace {

// The frame of a sprite in a JSON (hash) data file.
QRect frameOf(const QString& dataFile, const QString& sprite)
{
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return QRect();
    // A missing level turns into an empty object and a missing number into 0, so an unknown sprite
    // gives an empty rectangle, the same result as a file that cannot be opened.
    const QJsonObject frame = QJsonDocument::fromJson(file.readAll())
                                  .object()
                                  .value(QStringLiteral("frames"))
                                  .toObject()
                                  .value(sprite)
                                  .toObject()
                                  .value(QStringLiteral("frame"))
                                  .toObject();
    return QRect(frame.value(QStringLiteral("x")).toInt(), frame.value(QStringLiteral("y")).toInt(),
                 frame.value(QStringLiteral("w")).toInt(), frame.value(QStringLiteral("h")).toInt());
}

} // namespace

// A preview has to deliver one model and one sheet through signals while leaving the output path
// untouched.
void TestPackerJob::previewJobSignals()
{
    makeSprite(QStringLiteral("preview/a.png"), QSize(10, 10), 0xff0000ff);
    const Run run = runJob(PackerJob::Preview, project(QStringLiteral("preview")));
    QCOMPARE(run.errors, QStringList());
    QCOMPARE(run.modelUpdates, 1);
    QCOMPARE(run.sheetUpdates, 1);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("preview-out/sheet-hd.png"))));
}

// Four publish runs of one project: the first writes, the second finds nothing changed, the third
// sees a newer sprite, and the fourth sees that the sheet is gone.
void TestPackerJob::publishWritesAndSkipsUnchanged()
{
    const QString sprite = makeSprite(QStringLiteral("publish/a.png"), QSize(12, 8), 0xffff0000);
    makeSprite(QStringLiteral("publish/b.png"), QSize(6, 6), 0xff00ff00);
    Run run = runJob(PackerJob::Publish, project(QStringLiteral("publish")));
    QCOMPARE(run.errors, QStringList());
    QCOMPARE(run.activity.filter(QStringLiteral("Resulting sprite sheet is ")).size(), 1);
    QVERIFY(run.activity.contains(QStringLiteral("Writing sprite sheet to %1").arg(m_dir.filePath(QStringLiteral("publish-out/sheet-hd.png")))));
    const QString data = m_dir.filePath(QStringLiteral("publish-out/sheet-hd.json"));
    QFile file(data);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The mark is stored in the data file itself, so the data file has to be present for later
    // runs to find it.
    QVERIFY(file.readAll().contains("$Atlasmith:SmartUpdate:"));
    file.close();

    run = runJob(PackerJob::Publish, project(QStringLiteral("publish")));
    QVERIFY(run.activity.contains(QStringLiteral("Nothing to do - sprite sheet not changed")));

    QFile touched(sprite);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The time is set 30 seconds ahead because the earlier runs may fall within the same clock
    // tick as this step, and an equal time stamp would not show a change.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime);
    touched.close();
    run = runJob(PackerJob::Publish, project(QStringLiteral("publish")));
    QVERIFY(!run.activity.contains(QStringLiteral("Nothing to do - sprite sheet not changed")));

    // The sprite has not changed since the third run, so only the missing sheet can cause the
    // fourth one to write.
    QFile::remove(m_dir.filePath(QStringLiteral("publish-out/sheet-hd.png")));
    run = runJob(PackerJob::Publish, project(QStringLiteral("publish")));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("publish-out/sheet-hd.png"))));
}

void TestPackerJob::abortBeforeFirstStep()
{
    makeSprite(QStringLiteral("abort/a.png"), QSize(10, 10), 0xff0000ff);
    const Run run = runJob(PackerJob::Publish, project(QStringLiteral("abort")), true);
    // abort() was called before the job reached the queue, so its message has to come ahead of the
    // activity of any step. An abort must not count as an error either.
    QCOMPARE(run.activity.first(), QStringLiteral("Aborting..."));
    QCOMPARE(run.modelUpdates, 0);
    QCOMPARE(run.errors, QStringList());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("abort-out/sheet-hd.png"))));
}

void TestPackerJob::spritesThatDoNotFit()
{
    makeSprite(QStringLiteral("big/huge.png"), QSize(100, 100), 0xff0000ff);
    makeSprite(QStringLiteral("big/small.png"), QSize(10, 10), 0xff00ff00);
    Settings* settings = project(QStringLiteral("big"));
    // The 100 x 100 sprite is larger than the limit of 64 x 64 while the 10 x 10 one fits. The job
    // reports one error, names the sprite in a warning and still publishes a sheet with the rest.
    settings->setMaxTextureSize(QSize(64, 64));
    const Run run = runJob(PackerJob::Publish, settings);
    QCOMPARE(run.errors, QStringList{QStringLiteral("Not all sprites could be packed into the texture!")});
    QCOMPARE(run.warnings, QStringList{QStringLiteral("huge.png")});
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("big-out/sheet-hd.png"))));
}

void TestPackerJob::nothingToWriteNamesTheEmptyEntries()
{
    const QString empty = m_dir.filePath(QStringLiteral("nothing"));
    // The folder exists but is empty, so the error must come from having no sprites and not from a
    // missing path. The message names the full path of the entry.
    QVERIFY(QDir().mkpath(empty));
    const Run run = runJob(PackerJob::Publish, project(QStringLiteral("nothing")));
    QCOMPARE(run.errors, QStringList{QStringLiteral("Nothing to write: no sprite could be placed on the sheet (no sprite from %1)").arg(empty)});
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("nothing-out/sheet-hd.png"))));
}

// The desktop deletes a finished job some time after the next one started: until then
// the finished job must not pass on what the engine reports for the next one.
void TestPackerJob::queuedJobsReportOnlyTheirOwnMessages()
{
    makeSprite(QStringLiteral("queued-first/a.png"), QSize(8, 8), 0xff0000ff);
    QDir().mkpath(m_dir.filePath(QStringLiteral("queued-second")));
    QFile broken(m_dir.filePath(QStringLiteral("queued-second/broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // These are the eight bytes of the PNG signature with no valid chunk after them, so the file
    // looks like a PNG but cannot be decoded.
    broken.write("\x89PNG\r\n\x1a\n but nothing more");
    broken.close();

    Run first;
    Run second;
    auto* firstJob = new PackerJob(m_queue, PackerJob::Preview, project(QStringLiteral("queued-first")));
    auto* secondJob = new PackerJob(m_queue, PackerJob::Preview, project(QStringLiteral("queued-second")));
    record(firstJob, &first);
    record(secondJob, &second);
    QEventLoop untilDone;
    // Only the second job is watched. It was added last, so its done signal means that the first
    // has had its turn too.
    connect(secondJob, &PackerJob::done, &untilDone, &QEventLoop::quit);
    QTimer::singleShot(60000, &untilDone, [&untilDone] { untilDone.exit(1); });
    // Both jobs are added in one call on the worker thread, and the first is deleted only after
    // the second is done, so it is alive during the whole run of the second.
    QMetaObject::invokeMethod(m_queue, [this, firstJob, secondJob] {
        m_queue->addJob(firstJob);
        m_queue->addJob(secondJob);
    }, Qt::QueuedConnection);
    QVERIFY(untilDone.exec() == 0);
    QMetaObject::invokeMethod(firstJob, &PackerJob::deleteJob, Qt::QueuedConnection);
    QMetaObject::invokeMethod(secondJob, &PackerJob::deleteJob, Qt::QueuedConnection);

    QCOMPARE(second.errors.size(), 1);
    QVERIFY2(second.errors.first().contains(QStringLiteral("broken.png")), qPrintable(second.errors.first()));
    // The broken file belongs to the second job. An error here, or a second "Checking files"
    // below, would mean that the first job passed on foreign messages.
    QCOMPARE(first.errors, QStringList());
    QCOMPARE(first.activity.filter(QStringLiteral("Checking files")).size(), 1);
}

void TestPackerJob::identicalLayoutVariantsHoldScaledPixels_data()
{
    QTest::addColumn<double>("spriteScale");
    QTest::newRow("sprites at full size") << 1.0;
    QTest::newRow("sprites at half size") << 0.5;
}

void TestPackerJob::identicalLayoutVariantsHoldScaledPixels()
{
    // Both rows use the same folder, so the second one meets the outputs of the first and must
    // replace them because the scale has changed.
    QFETCH(double, spriteScale);
    makeSprite(QStringLiteral("ident/a.png"), QSize(32, 16), 0xff102030);
    makeSprite(QStringLiteral("ident/b.png"), QSize(16, 24), 0xff405060);
    Settings* settings = project(QStringLiteral("ident"));
    settings->globalSpriteSettings()->setScale(spriteScale);
    settings->setAllowRotation(false); // frames are then plain rectangles of the sheets
    // The main extension is the part of the file name that a variant swaps for its own: with an
    // empty extension, "sheet-hd.png" becomes "sheet.png".
    settings->setMainExtension(QStringLiteral("-hd"));
    settings->setForceIdenticalLayout(true);
    auto* half = new AutoSDSettings();
    half->setScale(0.5);
    half->setExtension(QString());
    settings->appendAutoSDSettings(half);
    const Run run = runJob(PackerJob::Publish, settings);
    QCOMPARE(run.errors, QStringList());
    // The variant reuses the layout of the main sheet, so one update is expected although two
    // sheets are written.
    QCOMPARE(run.sheetUpdates, 1);
    const QImage full(m_dir.filePath(QStringLiteral("ident-out/sheet-hd.png")));
    const QImage halfSheet(m_dir.filePath(QStringLiteral("ident-out/sheet.png")));
    QVERIFY(!full.isNull() && !halfSheet.isNull());
    QCOMPARE(halfSheet.size(), full.size() / 2);
    // Every sprite sits at the halved position of the full sheet and holds its picture at
    // half size (compared with Qt's own smooth scaling, within a small tolerance).
    const QImage source(m_dir.filePath(QStringLiteral("ident/a.png")));
    const QRect fullFrame = frameOf(m_dir.filePath(QStringLiteral("ident-out/sheet-hd.json")), QStringLiteral("a.png"));
    const QRect halfFrame = frameOf(m_dir.filePath(QStringLiteral("ident-out/sheet.json")), QStringLiteral("a.png"));
    QCOMPARE(halfFrame, QRect(fullFrame.x() / 2, fullFrame.y() / 2, fullFrame.width() / 2, fullFrame.height() / 2));
    // Only unscaled sprites can match exactly. Both sides are converted to one format so that the
    // comparison depends on the pixels alone.
    if (spriteScale == 1.0)
        QCOMPARE(full.copy(fullFrame).convertToFormat(QImage::Format_ARGB32), source.convertToFormat(QImage::Format_ARGB32));
    // The source is 32 x 16, so the half frame is 16 x 8 at scale 1.0 and 8 x 4 at scale 0.5. This
    // also rules out an empty frame, for which the mean below would divide zero by zero.
    QCOMPARE(halfFrame.size(), (source.size() * spriteScale * 0.5));
    const QImage expected = source.scaled(halfFrame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    const QImage actual = halfSheet.copy(halfFrame).convertToFormat(QImage::Format_ARGB32);
    double difference = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(e)) + std::abs(qGreen(a) - qGreen(e)) + std::abs(qBlue(a) - qBlue(e));
        }
    }
    // The limit is a mean difference of 12 per colour channel. For a frame of 16 x 8 that is 3 *
    // 16 * 8 = 384 values, so the sum must stay below 4608.
    QVERIFY2(difference / (3.0 * expected.width() * expected.height()) < 12.0, qPrintable(QString::number(difference)));
}

void TestPackerJob::repackedVariantsAndTheirChecks_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("extension");
    // An empty text means that the job must succeed; otherwise it is a part of the one expected
    // error.
    QTest::addColumn<QString>("error");
    QTest::newRow("half size") << 0.5 << "" << "";
    QTest::newRow("zero scale") << 0.0 << "" << "AutoSD variant 1 has the scale 0; scales must be positive";
    // The main output uses "-hd" as well, so both outputs would get the name "sheet-hd".
    QTest::newRow("same file names") << 0.5 << "-hd" << "equals that of the main output";
}

void TestPackerJob::repackedVariantsAndTheirChecks()
{
    QFETCH(double, scale);
    QFETCH(QString, extension);
    QFETCH(QString, error);
    // The row's tag becomes part of the project name, for example "variants-half-size", so that no
    // row finds the files of another.
    const QString name = QStringLiteral("variants-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    makeSprite(name + QStringLiteral("/a.png"), QSize(20, 20), 0xff0000ff);
    Settings* settings = project(name);
    settings->setMainExtension(QStringLiteral("-hd"));
    auto* variant = new AutoSDSettings();
    variant->setScale(scale);
    variant->setExtension(extension);
    settings->appendAutoSDSettings(variant);
    const Run run = runJob(PackerJob::Publish, settings);
    if (error.isEmpty()) {
        QCOMPARE(run.errors, QStringList());
        // The layout is not forced to be identical here, so the main sheet and the variant are
        // packed separately and each sends an update.
        QCOMPARE(run.sheetUpdates, 2);
        QCOMPARE(QImage(m_dir.filePath(name + QStringLiteral("-out/sheet.png"))).isNull(), false);
    } else {
        QCOMPARE(run.errors.size(), 1);
        QVERIFY2(run.errors.first().contains(error), qPrintable(run.errors.first()));
    }
}

// The tests need an event loop for queued calls and timers but no window system, and QImage works
// without a GUI application.
QTEST_GUILESS_MAIN(TestPackerJob)
#include "tst_packerjob.moc"
