// The per-window controller: its gate (one job at a time, folded refreshes, previews cut
// short and publish runs never), dropped files and projects, tree updates under the engine
// tree's lock, and shut-down.
#include "AppTestSupport.h"

#include "jobs/PackerJob.h"
#include "packer/tree/SpriteFileTreeModel.h"
#include "settings/core/GSettings.h"

// Each test drives a real controller made by init(). A WorkerHold keeps the running job from
// finishing while the test checks the gate; release() lets the work go on, and the idle signal
// marks its end. Jobs are counted through newJob, aborts through the activity messages.
class TestController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changesDuringPreviewFoldIntoOneJob();
    void publishIsNeverAborted();
    void publishAbortsRunningPreview();
    void droppedProjectOpensAndImagesAreAdded();
    void treeSyncWaitsForEngineLock();
    void shutDownIgnoresFurtherRequests();

private:
    Settings* project();
    QStringList abortNotices() const;

    QTemporaryDir m_dir;
    // Null means there is nothing for cleanup() to shut down. A test that ends the controller
    // itself must clear this first.
    Global* m_global = nullptr;
    QList<PackerJob*> m_jobs; // handed to the queue, in order (they may be gone by now)
    QSignalSpy* m_idle = nullptr;
    QSignalSpy* m_activity = nullptr;
};

void TestController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString sprites = m_dir.filePath(QStringLiteral("sprites"));
    // Three images in one folder: later tests expect three sprites on the sheet and three children
    // under the folder's tree item.
    makeSprite(sprites + QStringLiteral("/red.png"), QSize(20, 10), Qt::red);
    makeSprite(sprites + QStringLiteral("/green.png"), QSize(12, 30), Qt::green);
    makeSprite(sprites + QStringLiteral("/blue.png"), QSize(16, 16), Qt::blue);
    // Ties .ams files to RecordingWindow, whose load log shows which projects were opened.
    GApplication::registerDocumentType(QStringLiteral("Test.Project"), QStringLiteral("Project"),
                                       QStringLiteral(".ams"), QString(), true, false, true,
                                       RecordingWindow::staticMetaObject);
}

Settings* TestController::project()
{
    auto* settings = new Settings;
    settings->setFileList(GFileNameList(QStringList{m_dir.filePath(QStringLiteral("sprites"))}));
    settings->setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.png"))));
    settings->setDataFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.json"))));
    settings->setDataFormat(QStringLiteral("json"));
    // Comes after the setters, so that the project starts out unmodified whatever they did to the
    // flag.
    settings->setModified(false);
    return settings;
}

void TestController::init()
{
    // The folder is shared by all tests. Removing the sheet here means that finding it later
    // proves the current test's publish run wrote it.
    QFile::remove(m_dir.filePath(QStringLiteral("out/sheet.png")));
    m_global = createController(project());
    m_jobs.clear();
    // Connected before any test asks for a job, so the index in m_jobs is the order in which jobs
    // reached the queue. The spies below start from zero for the same reason.
    connect(m_global, &Global::newJob, this, [this](PackerJob* job) { m_jobs.append(job); });
    m_idle = new QSignalSpy(m_global, &Global::idle);
    m_activity = new QSignalSpy(m_global, &Global::activity);
}

void TestController::cleanup()
{
    delete m_idle;
    delete m_activity;
    // shutDownIgnoresFurtherRequests leaves a null pointer here, since it has already ended its
    // controller.
    if (m_global)
        QVERIFY(shutDownController(m_global));
    m_global = nullptr;
}

// Picks the abort messages out of all activity since init() by the exact text of the second
// argument. A change to that wording would make the count zero.
QStringList TestController::abortNotices() const
{
    QStringList notices;
    for (const QList<QVariant>& arguments : *m_activity) {
        if (arguments.at(1).toString() == QLatin1String("Aborting..."))
            notices.append(arguments.at(1).toString());
    }
    return notices;
}

void TestController::changesDuringPreviewFoldIntoOneJob()
{
    QSignalSpy sheets(m_global, &Global::sheetUpdated);
    // Taken before the refresh, so the first preview cannot finish while the ten changes are made.
    WorkerHold hold(m_global);
    m_global->refreshSheet();
    QCOMPARE(m_jobs.size(), 1);
    for (uint padding = 1; padding <= 10; ++padding)
        m_global->settings()->setShapePadding(padding);

    // The changes fold into one refresh once they are over; it aborts the running
    // preview once, and nothing passes the gate while that job runs.
    QTRY_COMPARE(abortNotices().size(), 1);
    QCOMPARE(m_jobs.size(), 1);
    hold.release();

    // Idle must come once for the whole chain. If it were also sent between the aborted preview
    // and its successor, the job count below could still be 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_idle->count(), 1, 20000);
    QCOMPARE(m_jobs.size(), 2);           // exactly one job for the ten changes
    QCOMPARE(sheets.count(), 1);            // the aborted preview showed nothing
    // Gives a surplus job or a second idle signal time to show up before the count is checked
    // again.
    QTest::qWait(50);
    QCOMPARE(m_idle->count(), 1);
    QCOMPARE(m_global->lastResult().textures().size(), 1);
    QCOMPARE(m_global->lastResult().textures().first().sprites().size(), 3);
    QVERIFY(!m_global->currentJob());
}

void TestController::publishIsNeverAborted()
{
    // The job gets its own copy of the settings, apart from the project that stays with the
    // controller.
    auto* publish = new PackerJob(m_global->atlasmith(), PackerJob::Publish,
                                  static_cast<Settings*>(m_global->settings()->clone()));
    // The job is deleted on the worker thread: its end is counted here, queued.
    int deletions = 0;
    // Lives in the test's thread, so the queued lambda runs here and the counter is never touched
    // from the worker. It is declared after the counter and so goes first, which cuts the
    // connection before the variable disappears.
    QObject counter;
    connect(publish, &QObject::destroyed, &counter, [&deletions] { ++deletions; }, Qt::QueuedConnection);
    WorkerHold hold(m_global);
    m_global->launchJob(publish);
    QCOMPARE(m_global->currentJob(), publish);
    for (int change = 0; change < 3; ++change)
        m_global->refreshSheet();
    QVERIFY(!publish->isAborted());
    hold.release();

    QTRY_COMPARE_WITH_TIMEOUT(m_idle->count(), 1, 20000);
    QVERIFY(abortNotices().isEmpty());
    QCOMPARE(m_jobs.size(), 2); // the publish run, then one preview for the refreshes
    // Only the address is compared, as the job may already be deleted.
    QCOMPARE(m_jobs.at(0), publish);
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("out/sheet.png"))));
    // The queued call arrives through the event loop, possibly after idle, so the count has to be
    // waited for.
    QTRY_COMPARE(deletions, 1); // deleted once done
}

void TestController::publishAbortsRunningPreview()
{
    WorkerHold hold(m_global);
    m_global->refreshSheet();
    // May be used until the hold is released; after that the worker can end and delete the
    // preview.
    PackerJob* preview = m_global->currentJob();
    QVERIFY(preview);
    auto* publish = new PackerJob(m_global->atlasmith(), PackerJob::Publish,
                                  static_cast<Settings*>(m_global->settings()->clone()));
    m_global->launchJob(publish);
    // The abort flag is set within launchJob(), with no event loop pass in between.
    QVERIFY(preview->isAborted());
    QCOMPARE(m_global->currentJob(), preview); // the publish run waits for the preview's end
    hold.release();

    QTRY_COMPARE_WITH_TIMEOUT(m_idle->count(), 1, 20000);
    QCOMPARE(m_jobs.size(), 2);
    QCOMPARE(m_jobs.at(1), publish);
    // One abort for the preview and none for the publish run.
    QCOMPARE(abortNotices().size(), 1);
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("out/sheet.png"))));
}

void TestController::droppedProjectOpensAndImagesAreAdded()
{
    const QString image = makeSprite(m_dir.filePath(QStringLiteral("dropped/extra.png")), QSize(8, 8), Qt::cyan);
    const QString projectFile = m_dir.filePath(QStringLiteral("other.ams"));
    // The log is shared by all windows of this class, so earlier entries are cleared.
    RecordingWindow::loadLog().clear();
    QSignalSpy refreshes(m_global, &Global::processing);

    // Mixes a project, an image, an empty name and the image again. The project is opened on its
    // own, the empty name is dropped and the image is added once, behind the existing folder.
    m_global->addFiles({projectFile, image, QString(), image});

    QCOMPARE(RecordingWindow::loadLog(), QStringList{projectFile});
    QCOMPARE(m_global->settings()->fileList().toStringList(),
             QStringList({m_dir.filePath(QStringLiteral("sprites")), image}));
    // The remembered folder comes from the image and not from the project file, which lies one
    // level higher.
    QCOMPARE(GSettings().value(QStringLiteral("lastSpritesFolder")).toString(),
             m_dir.filePath(QStringLiteral("dropped")));
    QTRY_COMPARE(refreshes.count(), 1); // the project changed, so a preview started
    QTRY_COMPARE_WITH_TIMEOUT(m_idle->count(), 1, 20000);
    // The drop opened a window for the project; it is removed so that it does not live on into
    // later tests.
    qDeleteAll(QApplication::topLevelWidgets());
}

void TestController::treeSyncWaitsForEngineLock()
{
    Settings* settings = m_global->settings();
    SpriteFileTreeModel engineTree;
    engineTree.update(settings);
    engineTree.load();
    QSignalSpy updated(m_global, &Global::treeModelUpdated);

    QVERIFY(engineTree.tryLock()); // as if the worker were rebuilding it
    // Called while the lock is held. The call must return without waiting, and the controller's
    // own model stays empty until the lock is free.
    m_global->spriteFileTreeModelUpdated(&engineTree);
    QTest::qWait(50);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(m_global->treeModel()->rowCount(), 0);

    engineTree.unlock();
    // The retry runs from the event loop, so it is waited for. The one top item is the sprites
    // folder with its three images.
    QTRY_COMPARE(updated.count(), 1); // tried again, not skipped
    QCOMPARE(m_global->treeModel()->rowCount(), 1);
    QCOMPARE(m_global->treeModel()->item(0)->rowCount(), 3);
}

void TestController::shutDownIgnoresFurtherRequests()
{
    Global* global = m_global;
    // Cleared at once, so that cleanup() does not shut the controller down a second time.
    m_global = nullptr;
    QSignalSpy destroyed(global, &QObject::destroyed);
    const QStringList files = global->settings()->fileList().toStringList();
    global->setTreeModel(nullptr);
    global->onShutDown();

    global->refreshSheet();
    global->addFiles({m_dir.filePath(QStringLiteral("sprites/red.png"))});
    global->launchJob(new PackerJob(global->atlasmith(), PackerJob::Publish,
                                    static_cast<Settings*>(global->settings()->clone())));
    // These checks come before the wait because the controller is destroyed during it. No job
    // passed the gate and the file list is unchanged.
    QCOMPARE(m_jobs.size(), 0);
    QCOMPARE(global->settings()->fileList().toStringList(), files);
    // wait() sees only signals sent after it starts; the count covers one that came earlier.
    QVERIFY(destroyed.wait(20000) || destroyed.count() == 1); // once the worker has ended
}

ATLASMITH_APP_TEST_MAIN(TestController)

#include "tst_controller.moc"
