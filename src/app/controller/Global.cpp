/*
 * Runs the window's packing work through a gate that admits one job at a time. A project change
 * starts a zero timer, whose refresh clones the settings into a preview job; launchNextJob passes
 * that job to the queue on the worker thread, and onJobFinished reopens the gate. Results come
 * back as signals, and the engine's tree is mirrored under its lock. onShutDown closes the gate
 * for good, and the end of the worker thread then deletes the controller.
 */
#include "Global.h"

#include "app/panels/TextureSettings.h"
#include "app/preview/SpriteSheetScene.h"
#include "app/tree/TreeModel.h"
#include "gtools/application/GApplication.h"
#include "jobs/Atlasmith.h"
#include "jobs/PackerJob.h"
#include "packer/tree/SpriteFileTreeModel.h"
#include "settings/core/GSettings.h"
#include "settings/Settings.h"

#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace {

// How soon the tree is tried again while the worker holds the engine tree's lock.
constexpr int TreeSyncRetryMilliseconds = 15;

// The match is case-sensitive: "a.ams" is a project file, "a.AMS" is not.
bool isProjectFile(const QString& name)
{
    return name.endsWith(QLatin1String(".ams"));
}

} // namespace

Global::Global()
    : m_workerThread(new QThread)
    , m_treeSyncRetry(new QTimer(this))
    , m_refreshAfterChange(new QTimer(this))
{
    m_refreshAfterChange->setSingleShot(true);
    // A zero interval fires when control returns to the event loop, and each further start
    // replaces the waiting one, so ten changes in one go cause one refresh.
    m_refreshAfterChange->setInterval(0);
    connect(m_refreshAfterChange, &QTimer::timeout, this, qOverload<>(&Global::refreshSheet));

    m_treeSyncRetry->setSingleShot(true);
    m_treeSyncRetry->setInterval(TreeSyncRetryMilliseconds);
    connect(m_treeSyncRetry, &QTimer::timeout, this, &Global::syncTreeWhenUnlocked);

    // The thread has no parent and frees itself; the QPointer to it then turns null, which the
    // destructor checks.
    connect(m_workerThread, &QThread::finished, m_workerThread, &QObject::deleteLater);
    connect(m_workerThread, &QThread::finished, this, &QObject::deleteLater);
    m_workerThread->start(QThread::InheritPriority);
}

Global::~Global()
{
    // Normally the worker thread has finished by now; when the controller is deleted
    // directly, the worker is stopped first, so that nothing it runs outlives its engine.
    if (m_workerThread && m_workerThread->isRunning()) {
        onShutDown();
        m_workerThread->wait();
    }
    // Jobs go before the queue they were built with, and the tree model before the settings it was
    // given.
    deleteLeftoverJobs();
    delete m_treeModel;
    delete m_spriteSheetScene;
    delete m_atlasmith;
    delete m_settings;
}

QThread* Global::workerThread() const
{
    return m_workerThread;
}

void Global::setAtlasmith(Atlasmith* atlasmith)
{
    delete m_atlasmith;
    m_unsyncedTree = nullptr; // it belonged to the old queue's engine
    m_atlasmith = atlasmith;
    if (!atlasmith)
        return;
    atlasmith->moveToThread(m_workerThread);
    // The queue now lives in another thread, so emitting these signals from the GUI thread posts
    // the calls to the worker instead of running them here.
    connect(this, &Global::newJob, atlasmith, &Atlasmith::addJob);
    connect(this, &Global::shutDown, atlasmith, &Atlasmith::shutDown);
}

void Global::setSettings(Settings* settings)
{
    if (m_shuttingDown)
        return;
    Settings* previous = m_settings;
    m_settings = settings;
    if (settings) {
        // The unique connection keeps one link when the same project is installed again.
        connect(settings, &Settings::propertyChanged, m_refreshAfterChange, qOverload<>(&QTimer::start),
                Qt::UniqueConnection);
    }
    if (m_treeModel)
        m_treeModel->setSettings(settings);
    if (m_textureSettings)
        m_textureSettings->setSettings(settings);
    emit settingsChanged(settings);
    // Installing the current project again rebinds the views, but must not delete it.
    if (previous != settings)
        delete previous;
}

void Global::setTreeModel(TreeModel* treeModel)
{
    if (m_shuttingDown)
        return;
    if (treeModel == m_treeModel)
        return;
    delete m_treeModel;
    m_treeModel = treeModel;
    if (treeModel) {
        treeModel->setSettings(m_settings);
        connect(treeModel, &TreeModel::addFiles, this, &Global::addFiles);
        connect(treeModel, &TreeModel::removeFiles, this, &Global::removeFiles);
    }
    emit treeModelChanged(treeModel);
}

void Global::setSpriteSheetScene(SpriteSheetScene* scene)
{
    if (scene == m_spriteSheetScene)
        return;
    delete m_spriteSheetScene;
    m_spriteSheetScene = scene;
    if (scene)
        connect(scene, &SpriteSheetScene::addFiles, this, &Global::addFiles);
}

void Global::setMainWindow(MainWindow* mainWindow)
{
    m_mainWindow = mainWindow;
}

void Global::forceReload()
{
    qDebug() << "Global::forceReload";
}

void Global::refreshSheet()
{
    refreshSheet(false);
}

void Global::refreshSheetDeep()
{
    refreshSheet(true);
}

TextureSettings* Global::textureSettings() const
{
    return m_textureSettings;
}

void Global::setTextureSettings(TextureSettings* textureSettings)
{
    m_textureSettings = textureSettings;
    if (textureSettings)
        textureSettings->setSettings(m_settings);
}

// Starts a preview at once when the gate is free, otherwise leaves a note for launchNextJob.
// Without settings or a queue nothing is started or remembered.
void Global::refreshSheet(bool rescan)
{
    m_refreshAfterChange->stop(); // this refresh serves a change waiting for its own
    if (m_shuttingDown || !m_settings || !m_atlasmith)
        return;
    if (m_currentJob) {
        abortCurrentPreview();
        // A wish to rescan survives later plain refreshes: calls with false, true and false end as
        // one pending refresh with rescan.
        m_rescanPending = m_rescanPending || rescan;
        m_refreshPending = true;
        return;
    }
    // The job works on a copy, so edits made while it runs do not change its input.
    auto* clone = static_cast<Settings*>(m_settings->clone());
    auto* job = new PackerJob(m_atlasmith, PackerJob::Preview, clone);
    job->setFlag(rescan);
    connect(job, &PackerJob::modelUpdated, this, &Global::spriteFileTreeModelUpdated);
    connect(job, &PackerJob::sheetUpdated, this, &Global::onSheetUpdated);
    m_pendingJobs.append(job);
    launchNextJob();
}

void Global::launchJob(PackerJob* job)
{
    if (!job)
        return;
    // A job handed over during shutdown must still be disposed of, since launchJob has taken it
    // from its caller.
    if (m_shuttingDown) {
        deleteJobOnWorker(job); // never started
        return;
    }
    abortCurrentPreview();
    m_pendingJobs.append(job);
    launchNextJob();
}

void Global::abortCurrentPreview()
{
    // One abort is enough however many refreshes arrive meanwhile.
    if (m_currentJob && m_currentJob->mode() == PackerJob::Preview && !m_currentJob->isAborted())
        m_currentJob->abort();
}

// Does nothing while a job holds the gate, so it can be called after every append. Waiting jobs go
// before a pending refresh, which therefore sees the settings as they are when it finally starts.
void Global::launchNextJob()
{
    if (m_currentJob || m_shuttingDown)
        return;
    if (!m_pendingJobs.isEmpty()) {
        m_currentJob = m_pendingJobs.takeFirst();
    } else if (m_refreshPending) {
        // refreshSheet calls back into this method and starts the new job there, so the outer call
        // only has to return. The rescan note is cleared after it has been passed on.
        m_refreshPending = false;
        refreshSheet(m_rescanPending);
        m_rescanPending = false;
        return;
    }
    if (!m_currentJob) {
        emit idle();
        return;
    }
    connect(m_currentJob, &PackerJob::activity, this, &Global::onActivity);
    connect(m_currentJob, &PackerJob::error, this, &Global::onError);
    connect(m_currentJob, &PackerJob::warning, this, &Global::onWarning);
    connect(m_currentJob, &PackerJob::done, this, &Global::onJobFinished);
    // Pointers to jobs deleted meanwhile have become null and are dropped here, which keeps the
    // list from growing.
    m_launchedJobs.removeAll(nullptr);
    m_launchedJobs.append(m_currentJob);
    emit processing();
    // The job is handed over last, once its signals are connected, so that an early result or done
    // cannot be missed.
    emit newJob(m_currentJob);
}

// Only the job that holds the gate frees it. The gate must be open before launchNextJob, which
// would otherwise return at once.
void Global::onJobFinished(PackerJob* job)
{
    if (job == m_currentJob)
        m_currentJob = nullptr;
    deleteJobOnWorker(job);
    launchNextJob();
}

void Global::spriteFileTreeModelUpdated(SpriteFileTreeModel* model)
{
    if (m_shuttingDown)
        return;
    // A newer tree simply replaces one still waiting, as only the latest state is worth showing.
    m_unsyncedTree = model;
    syncTreeWhenUnlocked();
}

void Global::syncTreeWhenUnlocked()
{
    if (m_shuttingDown || !m_unsyncedTree)
        return;
    // The worker may be rebuilding the tree: never wait for it on the GUI thread, but
    // never drop the update either, or the tree would show a stale state until the next run.
    if (!m_unsyncedTree->tryLock()) {
        // The timer calls this method again, and the tree stays noted until a try gets the lock.
        m_treeSyncRetry->start();
        return;
    }
    if (m_treeModel)
        m_treeModel->syncSpriteList(m_unsyncedTree);
    // The lock is released before the signal, so slow receivers do not hold up the worker.
    m_unsyncedTree->unlock();
    m_unsyncedTree = nullptr;
    emit treeModelUpdated();
}

void Global::onSheetUpdated(const PackedResult& result)
{
    if (m_shuttingDown)
        return;
    // Stored before the signal, so receivers that call lastResult() get the same result.
    m_lastResult = result;
    emit sheetUpdated(result);
}

void Global::onActivity(int level, const QString& activity)
{
    // The parameter hides the signal of the same name, so this-> is needed to reach it; onError
    // and onWarning do likewise.
    emit this->activity(level, activity);
}

void Global::onError(const QString& error)
{
    emit this->error(error);
}

void Global::onWarning(const QString& warning)
{
    emit this->warning(warning);
}

// Sorts a drop into projects to open and sprites to add: "a.png", "b.ams", "a.png" opens b.ams and
// adds a.png once.
void Global::addFiles(const QStringList& files)
{
    if (m_shuttingDown)
        return;
    QStringList collected;
    for (const QString& name : files) {
        if (name.isEmpty() || collected.contains(name))
            continue;
        if (isProjectFile(name)) {
            if (GApplication* application = GApplication::instance())
                application->openFile(name, nullptr);
            continue;
        }
        collected.append(name);
    }
    // Checked after the loop, so that project files open even when no project is set.
    if (collected.isEmpty() || !m_settings)
        return;
    m_settings->addFiles(collected);
    GSettings().setValue(QStringLiteral("lastSpritesFolder"),
                         QFileInfo(collected.first()).absolutePath());
}

void Global::removeFiles(const QStringList& files)
{
    if (m_shuttingDown || !m_settings)
        return;
    m_settings->removeFiles(files);
}

// The flag goes up first, so that late signals from the worker and new requests are turned away.
// Unlike a refresh, this aborts the running job whatever its mode.
void Global::onShutDown()
{
    m_shuttingDown = true;
    m_treeSyncRetry->stop();
    m_refreshAfterChange->stop();
    m_unsyncedTree = nullptr;
    if (m_currentJob && !m_currentJob->isAborted())
        m_currentJob->abort();
    // Jobs still waiting at the gate are never started.
    for (PackerJob* job : qAsConst(m_pendingJobs))
        deleteJobOnWorker(job);
    m_pendingJobs.clear();
    m_refreshPending = false;
    emit shutDown();
}

void Global::deleteJobOnWorker(PackerJob* job)
{
    // Launched jobs are already listed, but one that never passed the gate is added here, so the
    // destructor can free it if the queued call is never delivered.
    m_launchedJobs.removeAll(nullptr);
    if (!m_launchedJobs.contains(job))
        m_launchedJobs.append(job); // freed at the latest when the controller goes
    QMetaObject::invokeMethod(job, &PackerJob::deleteJob, Qt::QueuedConnection);
}

void Global::deleteLeftoverJobs()
{
    // The worker has stopped: jobs whose deletion it did not reach are freed here.
    for (const QPointer<PackerJob>& job : qAsConst(m_launchedJobs))
        delete job.data();
    m_launchedJobs.clear();
}
