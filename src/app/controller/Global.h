#pragma once

#include "packer/results/PackedResult.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class Atlasmith;
class MainWindow;
class PackerJob;
class QThread;
class QTimer;
class Settings;
class SpriteFileTreeModel;
class SpriteSheetScene;
class TextureSettings;
class TreeModel;

// The controller of one main window. It owns the window's project settings, the worker
// thread with its job queue, the sprite tree model and the sheet scene, and it is the only
// road from the window to the packing engine: one job at a time passes its gate. Refreshes
// that arrive while a job runs fold into one pending refresh; a running preview is cut
// short for newer input, a publish run never is. Lives on the GUI thread.
class Global : public QObject
{
    Q_OBJECT

public:
    Global();
    ~Global() override;

    Atlasmith* atlasmith() const { return m_atlasmith; }
    Settings* settings() const { return m_settings; }
    TreeModel* treeModel() const { return m_treeModel; }
    SpriteSheetScene* spriteSheetScene() const { return m_spriteSheetScene; }
    TextureSettings* textureSettings() const;
    MainWindow* mainWindow() const { return m_mainWindow; }
    PackedResult lastResult() const { return m_lastResult; }
    QThread* workerThread() const;
    PackerJob* currentJob() const { return m_currentJob; }
    bool isShuttingDown() const { return m_shuttingDown; }

    // Takes the queue over (deleting the previous one) and moves it to the worker thread.
    void setAtlasmith(Atlasmith* atlasmith);
    // Takes the project over; the previous one is deleted after everyone has been told.
    void setSettings(Settings* settings);
    // Takes the model over (null allowed), deleting the previous one.
    void setTreeModel(TreeModel* treeModel);
    // Takes the scene over, deleting the previous one; files dropped on it are added.
    void setSpriteSheetScene(SpriteSheetScene* scene);
    // The window that created this controller; not owned.
    void setMainWindow(MainWindow* mainWindow);
    // The window's settings dock (not owned): it shows the project now and every project
    // installed later, bound before the previous one is deleted.
    void setTextureSettings(TextureSettings* textureSettings);
    // Queues a job built elsewhere (a publish run); aborts a running preview for it.
    void launchJob(PackerJob* job);
    void forceReload();

signals:
    void treeModelUpdated();
    void shutDown();
    void processing();
    void activity(int level, const QString& activity);
    void error(const QString& error);
    void warning(const QString& warning);
    void idle();
    void newJob(PackerJob* job);
    void settingsChanged(Settings* settings);
    void treeModelChanged(TreeModel* treeModel);
    void sheetUpdated(const PackedResult& result);

public slots:
    void refreshSheet(bool rescan);
    void refreshSheet();
    void refreshSheetDeep();
    void addFiles(const QStringList& files);
    void removeFiles(const QStringList& files);
    void launchNextJob();
    void spriteFileTreeModelUpdated(SpriteFileTreeModel* model);
    void onSheetUpdated(const PackedResult& result);
    void onJobFinished(PackerJob* job);
    void onActivity(int level, const QString& activity);
    void onError(const QString& error);
    void onWarning(const QString& warning);
    void onShutDown();

private:
    void abortCurrentPreview();
    void syncTreeWhenUnlocked();
    void deleteJobOnWorker(PackerJob* job);
    void deleteLeftoverJobs();

    Atlasmith* m_atlasmith = nullptr;
    Settings* m_settings = nullptr;
    TreeModel* m_treeModel = nullptr;
    SpriteSheetScene* m_spriteSheetScene = nullptr;
    MainWindow* m_mainWindow = nullptr;
    QPointer<TextureSettings> m_textureSettings;
    PackedResult m_lastResult;
    // Deletes itself when it has finished, which may be before this controller goes.
    QPointer<QThread> m_workerThread;
    bool m_rescanPending = true;
    PackerJob* m_currentJob = nullptr;
    QList<PackerJob*> m_pendingJobs;
    bool m_shuttingDown = false;
    bool m_refreshPending = false;

    // The engine tree waiting to be mirrored while the worker holds its lock.
    SpriteFileTreeModel* m_unsyncedTree = nullptr;
    QTimer* m_treeSyncRetry;
    // Folds the changes of one edit (a format that also renames the output, a preset that
    // replaces every variant) into one refresh once the edit is over.
    QTimer* m_refreshAfterChange;
    // Every job handed to the queue that has not been deleted yet.
    QList<QPointer<PackerJob>> m_launchedJobs;
};
