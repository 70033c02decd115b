/*
 * Carries a document window from creation to close. The constructor builds the actions and wires
 * them to slots; opening, new files and application-wide commands go on to the GApplication
 * instance and do nothing without one, while saving goes through the derived window's saveFile().
 * The current file name links the parts: it picks the save target and the settings group of the
 * layout. It changes only in setCurrentFile(), which therefore has to run before
 * restoreWindowSettings() can find a document's layout. Closing stores the layout first and then
 * asks about unsaved changes.
 */
#include "GMainWindow.h"
#include "GRecentFileProvider.h"
#include "settings/core/GSettings.h"
#include "gtools/application/GApplication.h"
#include "gtools/application/GDocumentType.h"
#include "gtools/widgets/action/GAction.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

const char* const LastFileNameKey = "main/lastFileName";
const char* const WindowSettingsGroup = "windowSettings";
const char* const GeometryKey = "geometry";
const char* const WindowStateKey = "windowState";
// Given to both saveState() and restoreState(); Qt refuses a stored state with a different number,
// so changing it drops every saved toolbar and dock arrangement.
const int WindowStateVersion = 0;

// Keys are built from the object name, so each dock needs its own fixed one: a dock named layers
// is stored under dock/layers/geometry.
QString dockGeometryKey(const QDockWidget* dock)
{
    return QStringLiteral("dock/%1/geometry").arg(dock->objectName());
}

QString dockVisibleKey(const QDockWidget* dock)
{
    return QStringLiteral("dock/%1/visible").arg(dock->objectName());
}

} // namespace

GMainWindow::GMainWindow(ActionFlags actionFlags, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_recentFileProvider(new GRecentFileProvider)
{
    // An accepted close also deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    createActions(actionFlags);
    connect(m_recentFileProvider, &GRecentFileProvider::loadFile, this, &GMainWindow::openFile);
    // Runs from the event loop, by which time the derived constructor is normally done; a direct
    // call here would reach only this class's empty version.
    QTimer::singleShot(0, this, &GMainWindow::mainWindowPostInit);
    if (GApplication* application = GApplication::instance())
        application->hideApplicationLevelActions();
}

GMainWindow::~GMainWindow()
{
    delete m_recentFileProvider;
}

// An empty icon file gives a text-only action, and UnknownKey leaves it without a shortcut.
GAction* GMainWindow::createAction(const QString& iconFile, const QString& text,
                                   QKeySequence::StandardKey shortcut, const QString& statusTip)
{
    auto* action = iconFile.isEmpty() ? new GAction(text, this)
                                      : new GAction(QIcon(iconFile), text, this);
    if (shortcut != QKeySequence::UnknownKey)
        action->setShortcut(shortcut);
    action->setStatusTip(statusTip);
    return action;
}

// Only the new, open and save actions depend on the flags; the pointer of one left out stays null.
// With OpenAction | SaveAction (6), newAction is null and must not be added to a menu.
void GMainWindow::createActions(ActionFlags actionFlags)
{
    if (actionFlags & NewAction) {
        newAction = createAction(QStringLiteral(":/32x32/New.png"), tr("&New"),
                                 QKeySequence::New, tr("Create a new file"));
        connect(newAction, &QAction::triggered, this, &GMainWindow::newFile);
    }
    if (actionFlags & OpenAction) {
        openAction = createAction(QStringLiteral(":/32x32/Open.png"), tr("&Open..."),
                                  QKeySequence::Open, tr("Open an existing file"));
        connect(openAction, &QAction::triggered, this, &GMainWindow::open);
    }
    if (actionFlags & SaveAction) {
        saveAction = createAction(QStringLiteral(":/32x32/Save.png"), tr("&Save"),
                                  QKeySequence::Save, tr("Save the document to disk"));
        connect(saveAction, &QAction::triggered, this, &GMainWindow::save);
        saveAsAction = createAction(QString(), tr("Save &As..."), QKeySequence::SaveAs,
                                    tr("Save the document under a new name"));
        connect(saveAsAction, &QAction::triggered, this, &GMainWindow::saveAs);
    }
    closeAction = createAction(QString(), tr("Close"), QKeySequence::Close,
                               tr("Close sprite sheet"));
    connect(closeAction, &QAction::triggered, this, &GMainWindow::closeWindow);
    exitAction = createAction(QString(), tr("E&xit"), QKeySequence::Quit,
                              tr("Exit the application"));
    connect(exitAction, &QAction::triggered, this, [] {
        if (GApplication* application = GApplication::instance())
            application->closeAllWindowsAndQuit();
    });
    aboutAction = createAction(QString(), tr("&About"), QKeySequence::UnknownKey,
                               tr("Show the application's About box"));
    connect(aboutAction, &QAction::triggered, this, &GMainWindow::about);
    updateCheckAction = createAction(QString(), tr("Check for updates ..."),
                                     QKeySequence::UnknownKey, tr("Check for updates"));
    connect(updateCheckAction, &QAction::triggered, this, &GMainWindow::updateCheck);
    preferencesAction = createAction(QString(), tr("Preferences ..."), QKeySequence::UnknownKey,
                                     tr("Preferences"));
    connect(preferencesAction, &QAction::triggered, this, &GMainWindow::showPreferences);
    feedbackAction = createAction(QString(), tr("Send feedback ..."), QKeySequence::UnknownKey,
                                  tr("Send feedback, feature requests, bug reports"));
    connect(feedbackAction, &QAction::triggered, this, &GMainWindow::showFeedbackDialog);
    separatorAction = new GAction(this);
    separatorAction->setSeparator(true);
}

// Names the document without loading or saving it. From here on the layout is stored under the new
// name; the title gets the bare file name, while the full path is kept for saving.
void GMainWindow::setCurrentFile(const QString& fileName)
{
    setWindowFilePath(QFileInfo(fileName).fileName());
    m_recentFileProvider->addFile(fileName);
    m_currentFileName = fileName;
    GSettings().setValue(QLatin1String(LastFileNameKey), fileName);
}

// className() comes from the virtual metaObject(), so it names the derived window class and must
// match the document type's string exactly. A file of no known type is refused.
bool GMainWindow::acceptsFile(const QString& fileName) const
{
    const GDocumentType* type = GDocumentType::typeForFile(fileName);
    return type && type->windowClassName() == QLatin1String(metaObject()->className());
}

bool GMainWindow::isUsed() const
{
    return !m_currentFileName.isEmpty() || isModified();
}

void GMainWindow::open()
{
    if (GApplication* application = GApplication::instance())
        application->open(this);
}

void GMainWindow::openFile(const QString& fileName)
{
    if (GApplication* application = GApplication::instance())
        application->openFile(fileName, this);
}

bool GMainWindow::save()
{
    if (m_currentFileName.isEmpty())
        return saveAs();
    // The layout is stored even when writing the document then fails.
    saveWindowSettings();
    return saveFile(m_currentFileName);
}

bool GMainWindow::saveAs()
{
    // The dialog starts at the current file, else in the folder of the newest recent file:
    // /art/a.txt gives /art.
    QString startPath = m_currentFileName;
    if (startPath.isEmpty()) {
        const QString recent = m_recentFileProvider->mostRecentFile();
        if (!recent.isEmpty())
            startPath = QFileInfo(recent).absolutePath();
    }
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save document"), startPath,
                                                          GDocumentType::saveFilter(this));
    // The name becomes the document's only once the document was written under it.
    const bool saved = !fileName.isEmpty() && saveFile(fileName);
    if (saved)
        setCurrentFile(fileName);
    // Comes after setCurrentFile() so that the layout lands in the new name's group; after a
    // cancel or failure it goes to the old one.
    saveWindowSettings();
    return saved;
}

void GMainWindow::closeWindow()
{
    close();
}

void GMainWindow::about()
{
    callApplicationHook(&GApplication::about);
}

void GMainWindow::showPreferences()
{
    callApplicationHook(&GApplication::showPreferences);
}

void GMainWindow::showFeedbackDialog()
{
    callApplicationHook(&GApplication::showFeedbackDialog);
}

void GMainWindow::updateCheck()
{
    callApplicationHook(&GApplication::updateCheck);
}

void GMainWindow::callApplicationHook(void (GApplication::*hook)(QWidget*))
{
    if (GApplication* application = GApplication::instance())
        (application->*hook)(this);
}

void GMainWindow::newFile()
{
    if (GApplication* application = GApplication::instance())
        application->newFile();
}

void GMainWindow::createRecentFileMenu(QMenu* fileMenu)
{
    QMenu* recentMenu = fileMenu->addMenu(tr("Open recent"));
    m_recentFileProvider->addToMenu(recentMenu);
}

void GMainWindow::addApplicationLevelAction(QMenu* menu, GAction* action)
{
    if (!menu || !action)
        return;
    // Guarded pointers turn null when the menu or action is deleted first, so the cleanup on
    // closing can skip such a pair.
    m_applicationLevelActions.append(qMakePair(QPointer<QMenu>(menu), QPointer<GAction>(action)));
    menu->addAction(action);
}

void GMainWindow::mainWindowPostInit()
{
}

// A path contains slashes, which QSettings reads as nested groups; its SHA-1 is one flat name of
// 40 hex digits. The exact string counts, so the same file under another spelling has a separate
// layout.
QString GMainWindow::windowSettingsGroup(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Opens two nested groups, so each caller has to call endGroup() twice.
void GMainWindow::beginWindowSettingsGroup(QSettings& settings) const
{
    settings.beginGroup(QLatin1String(WindowSettingsGroup));
    settings.beginGroup(windowSettingsGroup(m_currentFileName));
}

void GMainWindow::saveWindowSettings()
{
    GSettings settings;
    beginWindowSettingsGroup(settings);
    settings.setValue(QLatin1String(GeometryKey), saveGeometry());
    settings.setValue(QLatin1String(WindowStateKey), saveState(WindowStateVersion));
    const QList<QDockWidget*> docks = findChildren<QDockWidget*>();
    for (const QDockWidget* dock : docks) {
        settings.setValue(dockGeometryKey(dock), dock->saveGeometry());
        // Asked of the window, so that a window saved while hidden keeps its docks.
        settings.setValue(dockVisibleKey(dock), dock->isVisibleTo(this));
    }
    // Derived windows write inside this document's group and must close any group they open, or
    // the two endGroup() calls below end the wrong ones.
    saveCustomWindowSettings(settings);
    settings.endGroup();
    settings.endGroup();
}

// Expects the current file name to be set and the docks to exist with their object names.
// Geometry, state and docks with no stored value are left as they are, as on a document's first
// opening.
void GMainWindow::restoreWindowSettings()
{
    GSettings settings;
    beginWindowSettingsGroup(settings);
    const QByteArray geometry = settings.value(QLatin1String(GeometryKey)).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray state = settings.value(QLatin1String(WindowStateKey)).toByteArray();
    if (!state.isEmpty())
        restoreState(state, WindowStateVersion);
    restoreCustomWindowSettings(settings);
    // Comes after restoreState(), so the values stored per dock have the last word on its geometry
    // and visibility.
    const QList<QDockWidget*> docks = findChildren<QDockWidget*>();
    for (QDockWidget* dock : docks) {
        if (!settings.contains(dockGeometryKey(dock)))
            continue;
        dock->restoreGeometry(settings.value(dockGeometryKey(dock)).toByteArray());
        dock->setVisible(settings.value(dockVisibleKey(dock), true).toBool());
    }
    settings.endGroup();
    settings.endGroup();
}

GMainWindow::CloseAnswer GMainWindow::askToSaveChanges()
{
    QMessageBox box;
    box.setText(tr("The document has been modified."));
    box.setInformativeText(tr("Do you want to save your changes?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return CloseAnswer::Save;
    case QMessageBox::Discard:
        return CloseAnswer::Discard;
    // Covers Cancel as well as closing the box with Escape, so leaving the question unanswered
    // loses nothing.
    default:
        return CloseAnswer::Cancel;
    }
}

void GMainWindow::closeEvent(QCloseEvent* event)
{
    saveWindowSettings();
    bool accept = true;
    if (isModified()) {
        switch (askToSaveChanges()) {
        case CloseAnswer::Save:
            accept = save(); // a cancelled or failed save keeps the window and the document
            break;
        case CloseAnswer::Discard:
            break;
        case CloseAnswer::Cancel:
            accept = false;
            break;
        }
    }
    if (!accept) {
        event->ignore();
        return;
    }
    event->accept();
    // Only an accepted close gets here; a window that stays open keeps its menu entries.
    removeApplicationLevelActions();
}

void GMainWindow::removeApplicationLevelActions()
{
    for (const auto& entry : qAsConst(m_applicationLevelActions)) {
        if (entry.first && entry.second)
            entry.first->removeAction(entry.second);
    }
}
