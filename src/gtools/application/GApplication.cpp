/*
 * Runs the application object and decides which window shows a file. Requests from the system, the
 * recent-file list and the file dialog all meet in openFile(), which prefers a window already
 * showing the file, then an unused one, then a new one made by the file's document type. While a
 * modal dialog is open, requests wait in m_queuedFileOpenRequests and a timer retries them.
 * Document types have to be registered first, because new windows come only from them.
 */
#include "GApplication.h"
#include "GApplicationAddonsImpl.h"
#include "GDocumentType.h"
#include "gtools/widgets/mainwindow/GMainWindow.h"
#include "gtools/widgets/mainwindow/GRecentFileProvider.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QTimer>

namespace {

// A function-local static exists from its first use, so the address can be set before the
// application object is created.
QString& supportMailAddress()
{
    static QString address;
    return address;
}

} // namespace

GApplication::GApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_recentFileProvider(new GRecentFileProvider)
{
    // Slots run in the order they were connected, so the application-level actions are shown
    // before hardExit() ends the event loop.
    connect(this, &QGuiApplication::lastWindowClosed, this,
            &GApplication::showApplicationLevelActions);
    connect(this, &QGuiApplication::lastWindowClosed, this, &GApplication::hardExit);
    connect(m_recentFileProvider, &GRecentFileProvider::loadFile, this,
            qOverload<const QString&>(&GApplication::openFile));
    connect(m_recentFileProvider, &GRecentFileProvider::fileListRefreshed, this,
            &GApplication::recentFileListRefreshed);
    setApplicationVersion(QStringLiteral(GTOOLS_APPLICATION_VERSION));
    // The timer can fire only once events are processed, so delayedInit() runs after construction
    // has finished.
    QTimer::singleShot(1, this, &GApplication::delayedInit);
}

GApplication::~GApplication()
{
    // The provider was created without a parent, so nothing else in this class would delete it.
    delete m_recentFileProvider;
}

GApplication* GApplication::instance()
{
    // Null when no application object exists yet or when it is of another class;
    // registerDocumentType() relies on that.
    return qobject_cast<GApplication*>(QCoreApplication::instance());
}

void GApplication::registerDocumentType(const QString& progId, const QString& description,
                                        const QString& extension, const QString& iconFile,
                                        bool openable, bool registerWithShell, bool savable,
                                        const QMetaObject& windowClass)
{
    // The type is recorded even without an application object; only the shell association needs
    // one.
    GDocumentType::add(
        GDocumentType(progId, description, extension, iconFile, openable, savable, windowClass));
    GApplication* application = instance();
    if (registerWithShell && application) {
        application->registerFileAssociation(progId, description, extension, iconFile, 0, true,
                                             GApplicationAddonsImpl::OpenVerb);
    }
}

void GApplication::addApplicationLevelAction(QWidget* widget, QAction* action)
{
    // QPointer turns null when its object is deleted, so the list may outlive its widgets and
    // actions. The two methods below skip such entries.
    if (widget && action)
        m_applicationLevelActions.append(qMakePair(QPointer<QWidget>(widget),
                                                   QPointer<QAction>(action)));
}

void GApplication::hideApplicationLevelActions()
{
    for (const auto& entry : qAsConst(m_applicationLevelActions)) {
        // removeAction() only detaches the action and does not delete it. The entry stays in the
        // list, so showApplicationLevelActions() can add it back.
        if (entry.first && entry.second)
            entry.first->removeAction(entry.second);
    }
}

void GApplication::showApplicationLevelActions()
{
    for (const auto& entry : qAsConst(m_applicationLevelActions)) {
        if (entry.first && entry.second)
            entry.first->addAction(entry.second);
    }
}

QMenu* GApplication::applicationFileMenu()
{
    return m_applicationFileMenu;
}

void GApplication::setSupportMailAddress(const QString& address)
{
    supportMailAddress() = address;
}

QString GApplication::unhandledExceptionText()
{
    // The text is shown as rich text, so characters such as & and < in the address must not act as
    // markup.
    const QString address = supportMailAddress().toHtmlEscaped();
    if (address.isEmpty())
        return QStringLiteral("Caught unhandled exception<br/>Please report this problem.");
    return QStringLiteral("Caught unhandled exception<br/>Please report to <a href=\"mailto:%1\">%1</a>")
        .arg(address);
}

bool GApplication::event(QEvent* event)
{
    // macOS delivers a document opened from the Finder as this event. Returning true marks it as
    // handled, and the base class does not see it.
    if (event->type() == QEvent::FileOpen) {
        openFile(static_cast<QFileOpenEvent*>(event)->file(), nullptr);
        return true;
    }
    if (event->type() == QEvent::ApplicationActivate)
        emit activate();
    return QApplication::event(event);
}

bool GApplication::notify(QObject* receiver, QEvent* event)
{
    // Exceptions must not travel through Qt's event loop. One thrown by a handler is reported
    // here, the event counts as not handled, and the program keeps running.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUnhandledException();
        return false;
    }
}

void GApplication::reportUnhandledException()
{
    QMessageBox box(QMessageBox::Critical, tr("Critical Error"), unhandledExceptionText(),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    // exec() runs an event loop of its own with a modal box, so files requested in the meantime
    // are queued by openFile().
    box.exec();
}

bool GApplication::isModalDialogOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

void GApplication::openFile(const QString& filename)
{
    openFile(filename, nullptr);
}

void GApplication::openFile(const QString& filename, GMainWindow* targetWindow)
{
    if (isModalDialogOpen()) {
        // Only the name is kept, so a requested target window is forgotten and the file later goes
        // to whichever window openFile() finds.
        m_queuedFileOpenRequests.append(filename);
        QTimer::singleShot(0, this, &GApplication::processQueuedFileOpenRequests);
        return;
    }
    if (GMainWindow* showing = windowShowing(filename)) {
        showing->raise();
        showing->activateWindow();
        return;
    }
    if (targetWindow && !targetWindow->acceptsFile(filename))
        targetWindow = nullptr;
    // The caller's window takes precedence, but a used one is never overwritten: the next check
    // then creates a new window without looking for another unused one.
    GMainWindow* target = targetWindow ? targetWindow : unusedWindowFor(filename);
    if (!target || target->isUsed())
        target = createWindowFor(filename);
    if (!target)
        return;

    // Only a file that loaded becomes the window's current file and enters the recent list. After
    // a failure the window is still raised.
    if (target->loadFile(filename)) {
        target->setCurrentFile(filename);
        m_recentFileProvider->addFile(filename);
    }
    target->raise();
    target->restoreWindowSettings();
}

QList<GMainWindow*> GApplication::openWindows()
{
    QList<GMainWindow*> windows;
    const QWidgetList widgets = topLevelWidgets();
    for (QWidget* widget : widgets) {
        auto* window = qobject_cast<GMainWindow*>(widget);
        // A closed window only waits for its deletion.
        if (window && window->isVisible())
            windows.append(window);
    }
    return windows;
}

GMainWindow* GApplication::windowShowing(const QString& filename)
{
    const QList<GMainWindow*> windows = openWindows();
    for (GMainWindow* window : windows) {
        if (window->currentFileName() == filename)
            return window;
    }
    return nullptr;
}

GMainWindow* GApplication::unusedWindowFor(const QString& filename)
{
    const QList<GMainWindow*> windows = openWindows();
    for (GMainWindow* window : windows) {
        if (!window->isUsed() && window->acceptsFile(filename))
            return window;
    }
    return nullptr;
}

GMainWindow* GApplication::createWindowFor(const QString& filename)
{
    // A file without a matching type falls back to the default type. The result is null when there
    // is no type at all or the type makes no window, so callers must check it.
    GDocumentType* type = GDocumentType::typeForFile(filename);
    if (!type)
        type = GDocumentType::defaultType();
    GMainWindow* window = type ? type->createWindow() : nullptr;
    if (!window) {
        qWarning("No document window can be created for %s", qPrintable(filename));
        return nullptr;
    }
    // openWindows() counts visible windows only, so a new window can be found for reuse from here
    // on.
    window->show();
    return window;
}

void GApplication::processQueuedFileOpenRequests()
{
    // An empty queue ends the polling, as no further timer is started.
    if (m_queuedFileOpenRequests.isEmpty())
        return;
    // Started before the file is opened, because loading may run a nested event loop and the
    // remaining files should still get their turn. Each pass opens at most one file, oldest first;
    // while a dialog is open, a pass only starts the next timer.
    QTimer::singleShot(0, this, &GApplication::processQueuedFileOpenRequests);
    if (!isModalDialogOpen())
        openFile(m_queuedFileOpenRequests.takeFirst(), nullptr);
}

void GApplication::closeAllWindowsAndQuit()
{
    // A window may refuse to close, and the program then stays open. Otherwise lastWindowClosed
    // leads to hardExit().
    closeAllWindows();
}

GMainWindow* GApplication::newFile()
{
    return newFile(QString());
}

GMainWindow* GApplication::newFile(const QString& fileName)
{
    return createWindowFor(fileName);
}

void GApplication::open()
{
    open(nullptr);
}

void GApplication::open(GMainWindow* targetWindow)
{
    const QString recent = m_recentFileProvider->mostRecentFile();
    // Passing the most recent file makes the dialog start in its folder; an empty path leaves the
    // choice to Qt. An empty result below means the user cancelled.
    const QString startPath = recent.isEmpty() ? QString() : QFileInfo(recent).absoluteFilePath();
    const QString chosen = QFileDialog::getOpenFileName(targetWindow, tr("Open file"), startPath,
                                                        GDocumentType::openFilter());
    if (!chosen.isEmpty())
        openFile(chosen, targetWindow);
}

void GApplication::hardExit()
{
    // This is QCoreApplication::exit(), not the C function: it makes exec() return 0, so main()
    // can continue and destructors still run.
    exit(0);
}

void GApplication::about(QWidget*)
{
}

void GApplication::showPreferences(QWidget*)
{
}

void GApplication::showFeedbackDialog(QWidget*)
{
}

void GApplication::updateCheck(QWidget*)
{
}

void GApplication::delayedInit()
{
    m_recentFileProvider->refreshActions();
}

void GApplication::recentFileListRefreshed()
{
}
