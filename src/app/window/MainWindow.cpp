/*
 * Builds the main window around one controller, which holds the project settings, the engine
 * object and the tree model. Menu actions go to the controller or to the panels; what the
 * controller reports comes back through signals into the status bar and the spinner. Loading a
 * file gives the controller new settings, while publishing works on a copy of them in a job of its
 * own. The controller outlives the window: the destructor only shuts it down and puts it on a
 * list, which waitForClosedProjects() waits to see emptied before the program ends.
 */
#include "MainWindow.h"
#include "SheetStatus.h"

#include "app/application/AtlasmithApplication.h"
#include "app/controller/Global.h"
#include "app/dialogs/StartupWizard.h"
#include "app/panels/TextureSettings.h"
#include "app/preview/SpriteSheetScene.h"
#include "app/preview/TextureWindow.h"
#include "app/preview/ZoomWidget.h"
#include "app/publish/PublishDialog.h"
#include "app/tree/RemovalWarning.h"
#include "app/tree/SpriteTreeView.h"
#include "app/tree/TreeModel.h"
#include "app/viewer/ImagePreviewWindow.h"
#include "gtools/widgets/action/GAction.h"
#include "gtools/widgets/action/GSpinner.h"
#include "imagelib/imagecache/GImageCache.h"
#include "jobs/Atlasmith.h"
#include "jobs/PackerJob.h"
#include "settings/Settings.h"
#include "settings/core/Error.h"
#include "settings/core/GlobalSettings.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const char* const ZoomKey = "zoom";
const char* const EnableOpenGLKey = "enableOpenGL";
const char* const LastExporterKey = "lastExporter";
const char* const ErrorIcon = ":/resources/error.png";
const char* const WarningIcon = ":/resources/warning.png";
const char* const OkIcon = ":/resources/ok.png";

// Job and project errors name their file; the few that do not get it added.
QString namingFile(const QString& message, const QString& fileName)
{
    // The name is looked for exactly as it was passed in. A message "is empty" for "/a/b" becomes
    // "/a/b: is empty".
    if (message.contains(fileName))
        return message;
    return QCoreApplication::translate("MainWindow", "%1: %2")
        .arg(QDir::toNativeSeparators(fileName), message);
}

// Controllers of destroyed windows, until their worker threads have ended.
QList<QPointer<Global>>& closingControllers()
{
    // A QPointer turns null by itself when its controller is deleted; that is how
    // waitForClosedProjects() learns that one is gone.
    static QList<QPointer<Global>> controllers;
    return controllers;
}

} // namespace

MainWindow::MainWindow()
    : GMainWindow(NewAction | OpenAction | SaveAction)
    , m_statusText(new QLabel)
    , m_statusIcon(new QLabel)
    , m_spinner(new GSpinner)
{
    // Once this window is up, so that the modal page is not hidden behind it. Only the
    // first window of a run shows it.
    QTimer::singleShot(0, this, [] { StartupWizard::showAtStartIfNeeded(); });
    // The order of these steps counts. The controller comes first, since the central widget and
    // the docks take pointers from it; actions come before the menus that list them; the menus and
    // the central widget come before createDocks(), which extends the View menu and hands the
    // texture window its selection.
    createController();
    createActions();
    createMenusAndToolBars();
    setCentralWidget(createCentralWidget());
    createDocks();
    setUnifiedTitleAndToolBarOnMac(true);
    setWindowFilePath(QString());
    resize(1024, 700);
    createStatusBar();
    announceCrashWithOpenGL();
    restoreWindowSettings();
    // From here on the dock shows whichever project the controller holds.
    m_global->setTextureSettings(m_textureSettings);
    // Queued, so that the slot runs from this window's event loop and not in the middle of the
    // sender's work; widgets may only be touched on the GUI thread.
    connect(GImageCache::instance(), &GImageCache::lowMemoryWarning, this,
            &MainWindow::lowMemoryWarning, Qt::QueuedConnection);
}

MainWindow::~MainWindow()
{
    // The controller lives on after this window, so it has to let go of the tree model while the
    // window's parts are still whole.
    m_global->setTreeModel(nullptr);
    m_global->onShutDown();
    // Not deleted here, because its worker thread may still be busy with a job.
    closingControllers().append(m_global);
}

void MainWindow::waitForClosedProjects()
{
    QList<QPointer<Global>>& controllers = closingControllers();
    // There is no time limit: the loop ends only when the last controller has been deleted. Events
    // must be handled meanwhile, as a controller's end may depend on them.
    for (;;) {
        controllers.removeAll(nullptr);
        if (controllers.isEmpty())
            return;
        // A controller goes once its worker thread has finished the aborted job.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents() leaves deferred deletions waiting when no event loop is running, so they
        // are sent by hand; otherwise an object that called deleteLater() would never go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Keeps the loop from using a full processor core while there are no events.
        QThread::msleep(5);
    }
}

void MainWindow::createController()
{
    m_global = new Global;
    // Connected before the setters below, so that anything they report already reaches the status
    // bar. Its labels and the spinner exist by now, as the constructor's initialiser list creates
    // them.
    connect(m_global, &Global::activity, this, &MainWindow::onActivity);
    connect(m_global, &Global::warning, this, &MainWindow::onWarning);
    connect(m_global, &Global::error, this, &MainWindow::onError);
    connect(m_global, &Global::processing, this, &MainWindow::startProcessing);
    connect(m_global, &Global::idle, this, &MainWindow::endProcessing);
    connect(m_global, &Global::sheetUpdated, this, &MainWindow::textureUpdated);
    if (GApplication* application = GApplication::instance())
        connect(application, &GApplication::activate, m_global, &Global::refreshSheetDeep);

    m_global->setMainWindow(this);
    m_global->setSettings(Settings::loadDefaults());
    m_global->setAtlasmith(new Atlasmith);
    // Takes the settings the controller holds at this moment, so setSettings() has to come before
    // it.
    m_global->setTreeModel(new TreeModel(m_global->settings()));
}

GAction* MainWindow::createAction(const QString& iconFile, const QString& text,
                                  const QString& statusTip, void (MainWindow::*slot)())
{
    // The window is the parent, so the action is deleted along with it.
    auto* action = new GAction(QIcon(iconFile), text, this);
    action->setStatusTip(statusTip);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void MainWindow::createActions()
{
    m_saveDefaultsAction = createAction(QStringLiteral(":/resources/save_defaults_gray.png"),
                                        tr("Save defaults"),
                                        tr("Save the current settings as default values"),
                                        &MainWindow::saveDefaults);
    m_publishAction = createAction(QStringLiteral(":/resources/Publish.png"), tr("Publish"),
                                   tr("Publish current sprite sheet"), &MainWindow::publish);
    m_publishAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_addSpritesAction = createAction(QStringLiteral(":/resources/AddImage.png"),
                                      tr("Add Sprites"), tr("Add a new single sprite to the sheet"),
                                      &MainWindow::addSprites);
    m_addFolderAction = createAction(QStringLiteral(":/resources/AddImageFolder.png"),
                                     tr("Add Folder"), tr("Add a folder containing sprites"),
                                     &MainWindow::addSpriteFolder);
    m_deleteAction = createAction(QStringLiteral(":/resources/Delete.png"), tr("Delete"),
                                  tr("Delete current selection"), &MainWindow::deleteSprites);
    m_imageViewerAction = createAction(QStringLiteral(":/resources/ImageViewer.png"),
                                       tr("PVR Viewer..."), tr("PVR Viewer"),
                                       &MainWindow::imageViewer);
}

void MainWindow::createMenusAndToolBars()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    createRecentFileMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(closeAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_saveDefaultsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_publishAction);
    fileMenu->addSeparator();
    // Without an application object of this type, the entry and its separator are left out.
    if (AtlasmithApplication* application = AtlasmithApplication::instance()) {
        addApplicationLevelAction(fileMenu, application->installCommandLineToolAction());
        fileMenu->addSeparator();
    }
    fileMenu->addAction(exitAction);
    menuBar()->addSeparator();

    QMenu* editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addAction(m_addSpritesAction);
    editMenu->addAction(m_addFolderAction);
    editMenu->addSeparator();
    editMenu->addAction(m_deleteAction);

    // Kept in a member because createDocks() adds the switches for the two docks later.
    m_viewMenu = menuBar()->addMenu(tr("&View"));
    menuBar()->addMenu(tr("Tools"))->addAction(m_imageViewerAction);

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addAction(aboutAction);
    helpMenu->addAction(preferencesAction);
    // The action can be null, in which case the Help menu goes without it.
    if (updateCheckAction)
        helpMenu->addAction(updateCheckAction);
    helpMenu->addAction(feedbackAction);

    const auto addToolBarWith = [this](const QString& title, const QString& objectName,
                                       const QList<QAction*>& actions) {
        QToolBar* toolBar = addToolBar(title);
        // Each bar needs a fixed name of its own, by which QMainWindow's saveState() and
        // restoreState() find it again; the title is translated and would not do.
        toolBar->setObjectName(objectName);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar->addActions(actions);
    };
    addToolBarWith(tr("File"), QStringLiteral("fileToolBar"),
                   {newAction, openAction, saveAction, m_saveDefaultsAction});
    addToolBarWith(tr("Tools"), QStringLiteral("toolsToolBar"),
                   {m_addSpritesAction, m_addFolderAction, m_deleteAction, m_publishAction});
    addToolBarWith(tr("Image Viewer"), QStringLiteral("imageViewerToolBar"),
                   {m_imageViewerAction});
}

QWidget* MainWindow::createCentralWidget()
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Neither widget gets a parent here; adding them to the layout makes them children of the
    // central widget.
    m_textureWindow = new TextureWindow(m_global, nullptr);
    m_zoomWidget = new ZoomWidget(nullptr);
    layout->addWidget(m_textureWindow);
    layout->addWidget(m_zoomWidget);
    // Zoom runs both ways: the bar drives the texture window, which in turn reports its own zoom
    // changes and the zoom that would fit the sheet.
    connect(m_zoomWidget, &ZoomWidget::zoomScaleChanged, m_textureWindow, &TextureWindow::zoomTo);
    connect(m_textureWindow, &TextureWindow::scaleFactorChanged, m_zoomWidget,
            &ZoomWidget::setZoom);
    connect(m_textureWindow, &TextureWindow::scaleFitFactorChanged, m_zoomWidget,
            &ZoomWidget::setZoomFit);
    return central;
}

void MainWindow::createDocks()
{
    m_textureSettings = new TextureSettings(this);
    addDockWidget(Qt::LeftDockWidgetArea, m_textureSettings);
    // This action belongs to the dock, and its check mark follows the dock's visibility, even when
    // the user closes the dock by its own button.
    m_viewMenu->addAction(m_textureSettings->toggleViewAction());
    m_textureSettings->toggleViewAction()->setEnabled(true);
    connect(m_textureSettings, &TextureSettings::changeBackgroundColor,
            m_global->spriteSheetScene(), &SpriteSheetScene::setBackgroundColor);


    m_spriteTreeView = new SpriteTreeView(m_global, this);
    m_spriteTreeView->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_spriteTreeView);
    m_viewMenu->addAction(m_spriteTreeView->toggleViewAction());
    m_spriteTreeView->toggleViewAction()->setEnabled(true);

    // One selection shared by both views, so that a sprite picked in the tree is picked on the
    // sheet too, and the other way round. It is bound to the tree model the controller has now; a
    // view showing another model could not use it.
    auto* selection = new QItemSelectionModel(m_global->treeModel(), this);
    m_textureWindow->setSelectionModel(selection);
    m_spriteTreeView->setSelectionModel(selection);
}

void MainWindow::createStatusBar()
{
    statusBar()->addPermanentWidget(m_statusIcon);
    statusBar()->addPermanentWidget(m_statusText);
    statusBar()->addPermanentWidget(m_spinner);
    // Turns from the beginning, until the controller's first idle signal reaches endProcessing().
    m_spinner->start();
}

void MainWindow::announceCrashWithOpenGL()
{
    GApplication* application = GApplication::instance();
    if (!application || !application->crashDetected)
        return;
    // The notice points at OpenGL rendering, so a crash with that setting off, which is also the
    // default here, is not announced.
    if (!GlobalSettings().value(QLatin1String(EnableOpenGLKey), false).toBool())
        return;
    // Once the window is up, so that the notice is not hidden behind it.
    QMetaObject::invokeMethod(this, &MainWindow::infoCrashDetected, Qt::QueuedConnection);
}

QString MainWindow::statusText() const
{
    // The label itself is the only store of the text; lowMemoryWarning() reads it back from here.
    return m_statusText->text();
}

void MainWindow::showStatus(const QString& text, const QString& iconName)
{
    m_statusText->setText(text);
    m_statusIconName = iconName;
    // An empty name clears the icon. The name is kept beside it because a pixmap does not tell
    // which file it came from.
    m_statusIcon->setPixmap(iconName.isEmpty() ? QPixmap() : QPixmap(iconName));
}

bool MainWindow::loadFile(const QString& fileName)
{
    Settings* project = nullptr;
    try {
        // Loaded into a local pointer first: when the file can't be read, the controller keeps the
        // project it has and the window shows it unchanged.
        project = Settings::loadFromFile(fileName);
    } catch (const Error& error) {
        QMessageBox::warning(this, tr("Atlasmith"), namingFile(error.message, fileName));
        return false;
    }
    m_global->setSettings(project);
    m_global->refreshSheet(true);
    return true;
}

bool MainWindow::saveFile(const QString& fileName)
{
    const GFileName projectFile(fileName);
    // Called before the settings are written, so that output names derived from the project's file
    // name go into the saved file.
    m_textureSettings->populateTextureName(projectFile);
    m_textureSettings->populateDataName(projectFile);
    m_textureSettings->populateJavaName(projectFile);
    try {
        m_global->settings()->saveToFile(fileName);
    } catch (const Error& error) {
        QMessageBox::warning(this, tr("Atlasmith"), namingFile(error.message, fileName));
        return false;
    }
    return true;
}

bool MainWindow::isModified() const
{
    // Without settings there is nothing to lose, so the window counts as unmodified.
    return m_global->settings() && m_global->settings()->isModified();
}

void MainWindow::saveCustomWindowSettings(QSettings& settings)
{
    settings.setValue(QLatin1String(ZoomKey), m_zoomWidget->zoom());
}

void MainWindow::restoreCustomWindowSettings(QSettings& settings)
{
    const double zoom = settings.value(QLatin1String(ZoomKey), 1.0).toDouble();
    // Both are set directly, so that neither depends on a signal from the other. Without a stored
    // value they start at 1.0.
    m_zoomWidget->setZoom(zoom);
    m_textureWindow->zoomTo(zoom);
}

void MainWindow::startProcessing()
{
    m_spinner->start();
}

void MainWindow::endProcessing()
{
    m_spinner->stop();
}

void MainWindow::textureUpdated(const PackedResult& result)
{
    if (result.hasNoTextures()) {
        // Only the text changes here: an icon shown before, such as that of an error, stays beside
        // it.
        m_statusText->setText(SheetStatus::summary(result, 0));
        return;
    }
    // An unknown pixel format is said in the line itself: a modal box here would come
    // back with every preview.
    const int bitsPerPixel = SheetStatus::bitsPerPixel(m_global->settings()->outputFormat());
    // The worst finding decides the icon. Sprites that found no place come before an unknown pixel
    // format, which shows as 0 bits: a result with both gets the error icon, one with only the
    // latter the warning icon.
    const char* icon = OkIcon;
    if (!result.notPacked().isEmpty())
        icon = ErrorIcon;
    else if (bitsPerPixel == 0)
        icon = WarningIcon;
    showStatus(SheetStatus::summary(result, bitsPerPixel), QLatin1String(icon));
}

void MainWindow::onActivity(int, const QString& activity)
{
    // The empty icon name takes away the sign of an earlier error or warning as soon as new work
    // is reported.
    showStatus(activity, QString());
}

void MainWindow::onError(const QString& error)
{
    showStatus(error, QLatin1String(ErrorIcon));
}

void MainWindow::onWarning(const QString& warning)
{
    // A warning may have several lines, but the status bar has room for one.
    showStatus(SheetStatus::firstLine(warning), QLatin1String(WarningIcon));
}

void MainWindow::lowMemoryWarning()
{
    // The notice is built from the text now shown, so a repeated signal must not wrap it into
    // itself again; a status that already is such a notice stays as it is.
    if (!SheetStatus::isLowMemoryNotice(statusText()))
        onWarning(SheetStatus::lowMemoryNotice(statusText()));
}

void MainWindow::infoCrashDetected()
{
    QMessageBox::information(
        this, tr("Crash detected"),
        tr("Seems like Atlasmith crashed the last time while OpenGL rendering is activated. "
           "If this continues to happen please try turning it off in the preferences"));
}

void MainWindow::addSprites()
{
    m_textureWindow->addSprites();
}

void MainWindow::addSpriteFolder()
{
    m_textureWindow->addSpriteFolder();
}

void MainWindow::publish()
{
    // When the user gives no names, publishing ends here: no job starts and the last exporter
    // stays as stored.
    if (!m_textureSettings->askForMissingOutputNames())
        return;
    m_textureSettings->checkSpecialInfo();
    try {
        startPublishJob();
    } catch (const Error& error) {
        QMessageBox::warning(this, tr("Error"), error.message);
    }
    // Also reached after a caught error, so the chosen data format is remembered even when the job
    // could not be started.
    GlobalSettings().setValue(QLatin1String(LastExporterKey), m_global->settings()->dataFormat());
}

void MainWindow::startPublishJob()
{
    auto* dialog = new PublishDialog(this);
    dialog->show();
    // The job gets its own copy of the settings, so edits made while it runs do not alter what is
    // published. clone() returns a more general type; the cast holds because the original is a
    // Settings.
    auto* job = new PackerJob(m_global->atlasmith(), PackerJob::Publish,
                              static_cast<Settings*>(m_global->settings()->clone()));
    // The dialog has to watch the job before it is launched, or it could miss the first signals.
    dialog->watch(job);
    m_global->launchJob(job);
}

void MainWindow::deleteSprites()
{
    // By the time the warning gets its names, the request to remove the other entries has already
    // been sent; the names are those of selected items that are no entries of the file list
    // themselves.
    showRemovalWarning(
        this, m_global->treeModel()->removeSelection(m_spriteTreeView->selectionModel()));
}

void MainWindow::saveDefaults()
{
    m_global->settings()->saveAsDefault();
}

void MainWindow::imageViewer()
{
    // Created without a parent, so it stays open when this window closes. A viewer still open at
    // the end of the program is deleted by DesktopProgram::destroyWindows().
    auto* viewer = new ImagePreviewWindow;
    viewer->show();
    viewer->open();
}
