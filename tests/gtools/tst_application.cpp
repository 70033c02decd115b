// The application base: which window a file opens in, deferring while a modal dialog is
// up, the open dialog, application-level actions, the window hooks, unhandled
// exceptions, and the end of the program when the last window closes.
#include "GToolsTestSupport.h"
#include "settings/core/GSettings.h"
#include "gtools/application/GApplication.h"
#include "gtools/application/GFileManagerLauncher.h"
#include "gtools/application/SystemInquiry.h"
#include "gtools/feedback/CrashLogCheck.h"
#include "gtools/feedback/FeedbackDialog.h"
#include "gtools/feedback/GCrashLogCollector.h"
#include "gtools/updater/GApplicationServices.h"
#include "gtools/widgets/mainwindow/GRecentFileProvider.h"

#include <QFileDialog>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Drives one application object with real windows, events and dialogs, and checks which window a
// file ends up in. The hooks are replaced by recorders, so a call leaves its name and parent
// window in a list instead of opening anything. Test windows note their loads in a shared log,
// which cleanup empties together with the windows, settings and hook calls. A modal dialog needs
// its answer arranged before the call that opens it, because that call blocks until the dialog
// closes.
class TestApplication : public GApplication
{
public:
    using GApplication::GApplication;

    void about(QWidget* parent) override { hookCalls.append({"about", parent}); }
    void showPreferences(QWidget* parent) override { hookCalls.append({"preferences", parent}); }
    void showFeedbackDialog(QWidget* parent) override { hookCalls.append({"feedback", parent}); }
    void updateCheck(QWidget* parent) override { hookCalls.append({"updates", parent}); }

    QList<QPair<QString, QWidget*>> hookCalls;
};

TestApplication* application()
{
    // The cast is unchecked; it holds because the main macro at the end of the file is given
    // TestApplication.
    return static_cast<TestApplication*>(GApplication::instance());
}

// An object whose event handling fails with an exception nobody catches.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent*) override { throw std::runtime_error("handler failed"); }
};

class OneCrashLog : public GCrashLogCollectorImpl
{
public:
    // Ignores the start time, so a check finds exactly one crash whatever date the settings hold.
    QStringList crashLogsSince(const QDateTime&) override { return {QStringLiteral("signal 11")}; }
};

class RecordingLauncher : public GFileManagerLauncher
{
public:
    // Files and folders go into the same list, and the failure handler is never called.
    void showItem(const QUrl& file, const FailureHandler&) override { shown.append(file); }
    void showFolder(const QUrl& folder, const FailureHandler&) override { shown.append(folder); }
    void openFolder(const QUrl&) override {}

    QList<QUrl> shown;
};

} // namespace

class TestApplicationBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void versionIsSet();
    void openingTwiceRaisesTheFirstWindow();
    void unusedWindowIsReused();
    void usedWindowGetsCompany();
    void targetWindowOfAnotherClassIsIgnored();
    void targetWindowTakesTheFile();
    void failedLoadLeavesAnEmptyWindow();
    void unknownTypeOpensDefaultWindow();
    void newFileCreatesWindowOfTheType();
    void openingWaitsForModalDialog();
    void openDialogOffersOpenableTypes();
    void fileOpenEventOpensTheFile();
    void recentEntryOpensTheFile();
    void windowActionsCallApplicationHooks();
    void activationIsAnnounced();
    void applicationLevelActions();
    void unhandledExceptionIsReported_data();
    void unhandledExceptionIsReported();
    void lastWindowClosedEndsTheProgram();
    void defaultServicesForwardToTheApplication();
    void crashLogCheckMarksTheApplication();

private:
    static QList<GMainWindow*> windows();
    static GMainWindow* windowOtherThan(GMainWindow* window);
    // Only builds a name inside the temporary folder. Nothing is created on disk, so a test that
    // needs a real file makes it itself.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

void TestApplicationBase::initTestCase()
{
    QVERIFY(m_folder.isValid());
    GApplication::registerDocumentType("Test.Sheet", "Sprite Sheet", ".ams", "", true, true,
                                       true, ProjectWindow::staticMetaObject);
    GApplication::registerDocumentType("Test.PVR", "PVR texture", ".pvr", "", true, true, true,
                                       ViewerWindow::staticMetaObject);
    // The first flag is false here: the type stays out of the open dialog's filters, yet a .tga
    // file still goes to a ViewerWindow.
    GApplication::registerDocumentType("Test.TGA", "TGA image", ".tga", "", false, true, true,
                                       ViewerWindow::staticMetaObject);
}

void TestApplicationBase::cleanup()
{
    // windows() returns a separate list, so deleting windows inside the loop doesn't disturb the
    // iteration.
    for (GMainWindow* window : windows()) {
        static_cast<TestDocumentWindow*>(window)->modified = false;
        // Deleting sends no close event, so no window can refuse or ask about changes, and it is
        // gone at once rather than on the next pass of the event loop.
        delete window;
    }
    TestDocumentWindow::loadLog().clear();
    TestDocumentWindow::unreadableFiles().clear();
    application()->hookCalls.clear();
    // Settings outlive the windows. Without this, a value such as the last crash check date would
    // carry over into the next test.
    GSettings().clear();
}

QList<GMainWindow*> TestApplicationBase::windows()
{
    QList<GMainWindow*> found;
    // The list also holds dialogs and menus, hence the cast below. Its order is not defined, so
    // tests take first() only where a single window is expected and use windowOtherThan when there
    // are two.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (auto* window = qobject_cast<GMainWindow*>(widget))
            found.append(window);
    }
    return found;
}

// Returns null when there is no other window. With more than two windows the choice would be
// arbitrary; the callers have exactly two.
GMainWindow* TestApplicationBase::windowOtherThan(GMainWindow* window)
{
    for (GMainWindow* other : windows()) {
        if (other != window)
            return other;
    }
    return nullptr;
}

void TestApplicationBase::versionIsSet()
{
    // The pattern is anchored at both ends: 1.2.3 passes, while 1.2 or 1.2.3-beta fails.
    QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")
                .match(QCoreApplication::applicationVersion())
                .hasMatch());
}

void TestApplicationBase::openingTwiceRaisesTheFirstWindow()
{
    application()->openFile(path("a.ams"));
    QCOMPARE(windows().size(), 1);
    auto* first = qobject_cast<ProjectWindow*>(windows().first());
    QVERIFY(first);
    QCOMPARE(first->currentFileName(), path("a.ams"));
    application()->openFile(path("b.ams"));
    QCOMPARE(windows().size(), 2);
    // Waits until the first window has lost activation; otherwise the later check that it is
    // active could pass without it being raised.
    QTRY_VERIFY(QApplication::activeWindow() != first);

    application()->openFile(path("a.ams"));
    QCOMPARE(windows().size(), 2);
    // Still two entries: raising the window did not load a.ams again.
    QCOMPARE(TestDocumentWindow::loadLog(), QStringList({path("a.ams"), path("b.ams")}));
    QTRY_COMPARE(QApplication::activeWindow(), first);
    // The newest file comes first. Raising a window that already shows a.ams does not move that
    // name to the front.
    QCOMPARE(GRecentFileProvider::storedFiles(), QStringList({path("b.ams"), path("a.ams")}));

    // An unused window does not take a file that another window already shows.
    GMainWindow* unused = application()->newFile();
    application()->openFile(path("a.ams"));
    QVERIFY(!unused->isUsed());
    QCOMPARE(TestDocumentWindow::loadLog().size(), 2);

    // The name is compared exactly: other letter case is another file.
    application()->openFile(path("A.ams"));
    // The unused window was passed over for a.ams, so it is still free and takes this file.
    QCOMPARE(unused->currentFileName(), path("A.ams"));
}

void TestApplicationBase::unusedWindowIsReused()
{
    GMainWindow* window = application()->newFile();
    QVERIFY(qobject_cast<ProjectWindow*>(window));
    QVERIFY(window->isVisible());
    application()->openFile(path("reuse.ams"));
    QCOMPARE(windows(), QList<GMainWindow*>({window}));
    QCOMPARE(window->currentFileName(), path("reuse.ams"));
}

void TestApplicationBase::usedWindowGetsCompany()
{
    auto* modified = static_cast<ProjectWindow*>(application()->newFile());
    // The flag alone makes the window count as used, although no file was ever loaded into it.
    modified->modified = true;
    application()->openFile(path("other.ams"));
    QCOMPARE(windows().size(), 2);
    QVERIFY(modified->loadedFiles.isEmpty());
}

void TestApplicationBase::targetWindowOfAnotherClassIsIgnored()
{
    // The name serves only to pick the window class by its suffix; nothing is loaded, so the
    // viewer is still unused.
    auto* viewer = static_cast<ViewerWindow*>(application()->newFile("image.pvr"));
    QVERIFY(qobject_cast<ViewerWindow*>(viewer));
    // The viewer is offered as target, but .ams belongs to ProjectWindow, so a second window is
    // created instead.
    application()->openFile(path("sheet.ams"), viewer);
    QVERIFY(viewer->loadedFiles.isEmpty());
    QCOMPARE(windows().size(), 2);
    QCOMPARE(TestDocumentWindow::loadLog(), QStringList({path("sheet.ams")}));
    QVERIFY(qobject_cast<ProjectWindow*>(windowOtherThan(viewer)));

    // A type that is not openable still decides the window class.
    application()->openFile(path("image.tga"));
    QCOMPARE(viewer->loadedFiles, QStringList({path("image.tga")}));
}

void TestApplicationBase::targetWindowTakesTheFile()
{
    auto* spare = static_cast<ProjectWindow*>(application()->newFile());
    auto* target = static_cast<ProjectWindow*>(application()->newFile());
    // Both windows are equally free. The file must go to the one that was asked, not to whichever
    // unused window is found first.
    target->openFile(path("mine.ams"));
    QCOMPARE(target->loadedFiles, QStringList({path("mine.ams")}));
    QVERIFY(spare->loadedFiles.isEmpty());
}

void TestApplicationBase::failedLoadLeavesAnEmptyWindow()
{
    // Has to be set before opening, because it is what makes the load of this path fail.
    TestDocumentWindow::unreadableFiles().append(path("broken.ams"));
    application()->openFile(path("broken.ams"));
    QCOMPARE(windows().size(), 1);
    GMainWindow* window = windows().first();
    QVERIFY(window->isVisible());
    // The window made for the file stays open without a name, and the failed path does not enter
    // the recent files.
    QCOMPARE(window->currentFileName(), QString());
    QVERIFY(GRecentFileProvider::storedFiles().isEmpty());
}

void TestApplicationBase::unknownTypeOpensDefaultWindow()
{
    application()->openFile(path("notes.txt"));
    QCOMPARE(windows().size(), 1);
    // No type is registered for .txt, so the window falls back to ProjectWindow and the load is
    // still attempted.
    QVERIFY(qobject_cast<ProjectWindow*>(windows().first()));
    QCOMPARE(TestDocumentWindow::loadLog(), QStringList({path("notes.txt")}));
}

void TestApplicationBase::newFileCreatesWindowOfTheType()
{
    QVERIFY(qobject_cast<ProjectWindow*>(application()->newFile()));
    QVERIFY(qobject_cast<ProjectWindow*>(application()->newFile("x.unknown")));
    // The suffix matches .pvr regardless of letter case, unlike whole file names, which are
    // compared exactly.
    QVERIFY(qobject_cast<ViewerWindow*>(application()->newFile("x.PVR")));
    QCOMPARE(windows().size(), 3);
    QVERIFY(TestDocumentWindow::loadLog().isEmpty());
}

void TestApplicationBase::openingWaitsForModalDialog()
{
    QStringList loadedWhileModal;
    QMessageBox box(QMessageBox::Information, "Busy", "A modal dialog");
    onNextModal<QMessageBox>([&](QMessageBox* shown) {
        application()->openFile(path("first.ams"));
        application()->openFile(path("second.ams"));
        // Runs the event loop while the box is still up, so an opening that was merely postponed,
        // but not held back by the dialog, would show in the log.
        QTest::qWait(50);
        loadedWhileModal = TestDocumentWindow::loadLog();
        shown->accept();
    });
    box.exec();
    QVERIFY(loadedWhileModal.isEmpty());
    // The requests are carried out from the event loop after the box has closed, hence the retry.
    // They keep their order, and the second file needs its own window because the first one is
    // used by then.
    QTRY_COMPARE(TestDocumentWindow::loadLog(),
                 QStringList({path("first.ams"), path("second.ams")}));
    QCOMPARE(windows().size(), 2);
}

void TestApplicationBase::openDialogOffersOpenableTypes()
{
    GRecentFileProvider().addFile(path("recent.ams"));
    QFile chosen(path("chosen.pvr")); // the dialog opens only existing files
    QVERIFY(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    QString caption;
    QStringList filters;
    onNextModal<QFileDialog>([&](QFileDialog* dialog) {
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->selectFile(path("chosen.pvr"));
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    application()->open();
    QCOMPARE(caption, QStringLiteral("Open file"));
    // The combined filter leads, followed by one filter per openable type. The .tga type is
    // missing because it was registered as not openable.
    QCOMPARE(filters.join(";;"), QStringLiteral("All known types (*.ams *.pvr);;"
                                                "Sprite Sheet (*.ams);;PVR texture (*.pvr)"));
    QCOMPARE(TestDocumentWindow::loadLog(), QStringList({path("chosen.pvr")}));

    // A cancelled dialog must open nothing, so the log keeps its single entry.
    onNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    application()->open();
    QCOMPARE(TestDocumentWindow::loadLog().size(), 1);
}

void TestApplicationBase::fileOpenEventOpensTheFile()
{
    // On macOS the system sends this event when a document is opened from outside the program;
    // here it is sent by hand.
    QFileOpenEvent event(path("event.ams"));
    QVERIFY(QCoreApplication::sendEvent(application(), &event));
    QCOMPARE(TestDocumentWindow::loadLog(), QStringList({path("event.ams")}));
}

void TestApplicationBase::recentEntryOpensTheFile()
{
    application()->recentFileProvider()->addFile(path("again.ams"));
    application()->recentFileProvider()->actions().first()->trigger();
    QCOMPARE(TestDocumentWindow::loadLog(), QStringList({path("again.ams")}));
}

void TestApplicationBase::windowActionsCallApplicationHooks()
{
    auto* window = static_cast<ProjectWindow*>(application()->newFile());
    // The order matters: the hook calls are compared as a list, each with this window as its
    // parent.
    for (const char* member : {"aboutAction", "preferencesAction", "feedbackAction",
                               "updateCheckAction"})
        window->action(member)->trigger();
    const QList<QPair<QString, QWidget*>> expected = {
        {"about", window}, {"preferences", window}, {"feedback", window}, {"updates", window}};
    QCOMPARE(application()->hookCalls, expected);

    window->action("newAction")->trigger();
    QCOMPARE(windows().size(), 2);

    // "Exit" asks the windows to close; a window may refuse, and then it stays.
    QPointer<ProjectWindow> refusing = static_cast<ProjectWindow*>(windowOtherThan(window));
    // A modified window asks before closing, and the handler below answers with Cancel.
    refusing->modified = true;
    onNextModal<QMessageBox>([](QMessageBox* box) { clickButton(box, QMessageBox::Cancel); });
    window->action("exitAction")->trigger();
    // Deferred deletions normally wait for the event loop. Sending them now removes windows that
    // did close, and the QPointer would turn null if the refusing one were among them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(refusing && refusing->isVisible());

    refusing->modified = false;
    // With nothing left to ask about, exit triggered from this window leaves no main window
    // behind.
    refusing->action("exitAction")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(windows().isEmpty());
}

void TestApplicationBase::activationIsAnnounced()
{
    QSignalSpy activated(application(), &GApplication::activate);
    QEvent event(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(application(), &event);
    QCOMPARE(activated.count(), 1);

}

void TestApplicationBase::applicationLevelActions()
{
    QAction action("Install Command Line Tool");
    // The base's file menu is null: the registration is ignored.
    QVERIFY(!application()->applicationFileMenu());
    application()->addApplicationLevelAction(application()->applicationFileMenu(), &action);
    application()->hideApplicationLevelActions();
    application()->showApplicationLevelActions();
    // The action has joined no widget, so neither hiding nor showing did anything with the ignored
    // registration.
    QVERIFY(action.associatedWidgets().isEmpty());

    QMenu menu;
    application()->addApplicationLevelAction(&menu, &action);
    // The action is looked for in the menu only after this call, which is what puts it there.
    application()->showApplicationLevelActions();
    QCOMPARE(menu.actions().size(), 1);
    application()->newFile(); // every window hides them
    QVERIFY(menu.actions().isEmpty());
    application()->showApplicationLevelActions();
    QCOMPARE(menu.actions().size(), 1);
}

void TestApplicationBase::unhandledExceptionIsReported_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("no address") << "" << "Caught unhandled exception<br/>Please report this problem.";
    QTest::newRow("address") << "help@example.org"
                             << "Caught unhandled exception<br/>Please report to "
                                "<a href=\"mailto:help@example.org\">help@example.org</a>";
}

void TestApplicationBase::unhandledExceptionIsReported()
{
    QFETCH(QString, address);
    QFETCH(QString, text);
    GApplication::setSupportMailAddress(address);

    QString title, shownText;
    QMessageBox::StandardButtons buttons;
    QPushButton* defaultButton = nullptr;
    // The values are copied inside the handler because the box exists only while it runs;
    // sendEvent returns after the box has been answered.
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        shownText = box->text();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        clickButton(box, QMessageBox::Ok);
    });
    ThrowingObject object;
    QEvent event(QEvent::User);
    // The false result means the exception was caught on the way through the application's event
    // delivery and the event counts as not handled.
    QVERIFY(!QCoreApplication::sendEvent(&object, &event));
    QCOMPARE(title, QStringLiteral("Critical Error"));
    QCOMPARE(shownText, text);
    QCOMPARE(buttons, QMessageBox::Ok);
    QVERIFY(!defaultButton);
    // The address belongs to the whole application, so it is emptied for the tests that follow.
    GApplication::setSupportMailAddress(QString());
}

void TestApplicationBase::lastWindowClosedEndsTheProgram()
{
    // Qt's own quitting is switched off, so exec() below can end only through the application's
    // handling of the closed window.
    QVERIFY(!application()->quitOnLastWindowClosed());
    QMenu menu;
    QAction action("Install Command Line Tool");
    application()->addApplicationLevelAction(&menu, &action);
    // Fires once exec() is running. The close comes 10 ms later and has the window as its context,
    // so it is dropped if the window is already gone.
    QTimer::singleShot(0, [] {
        GMainWindow* window = application()->newFile();
        QTimer::singleShot(10, window, &QWidget::close);
    });
    QCOMPARE(application()->exec(), 0);
    // A closed window may still be waiting for its deferred deletion, so being hidden is enough.
    QVERIFY(windows().isEmpty() || !windows().first()->isVisible());
    // Opening the window took the action out of the menu; closing the last one has put it back.
    QCOMPARE(menu.actions().size(), 1);
}

// The update checker and the feedback dialog reach the application through the services;
// without a registration they must still report the application's own answers.
void TestApplicationBase::defaultServicesForwardToTheApplication()
{
    // Passing null drops any registered services, so instance() gives the default ones that
    // forward to the application.
    GApplicationServices::install(nullptr);
    GApplicationServices& services = GApplicationServices::instance();
    // The cast looks the setter up in GApplicationAddons, so the static function of the same name
    // in QCoreApplication is not the one called.
    static_cast<GApplicationAddons*>(application())->setApplicationName(QStringLiteral("Sheet Tool"));
    QCOMPARE(services.displayName(), QStringLiteral("Sheet Tool"));
    QCOMPARE(services.osName(), QStringLiteral("Linux"));
    QCOMPARE(services.osVersion(), SystemInquiry::instance()->osVersion());
    // One word without spaces, then the word size in brackets: 22.04 (64) would pass, 22.04 LTS
    // (64) would not.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\S+ \\((32|64)\\)$")).match(services.osVersion()).hasMatch(),
             qPrintable(services.osVersion()));
    QCOMPARE(services.userEmailAddresses(), SystemInquiry::instance()->userEmailAddresses());

    RecordingLauncher launcher;
    // The recorder stands in for the real launcher, so no file manager opens during the test.
    GFileManagerLauncher::setInstance(&launcher);
    services.revealFile(path(QStringLiteral("update.run")));
    // The recorder is a local object, so the global pointer is reset before it goes out of scope.
    GFileManagerLauncher::setInstance(nullptr);
    QCOMPARE(launcher.shown, QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("update.run")))});
}

void TestApplicationBase::crashLogCheckMarksTheApplication()
{
    GApplicationServices::install(nullptr);
    application()->crashDetected = false;
    // Puts the last check one day back, leaving a period in which a crash can be found.
    GSettings().setValue(GCrashLogCollector::lastCheckKey, QDateTime::currentDateTimeUtc().addDays(-1));
    // The crash report is modal; the user closes it without sending.
    QTimer closer;
    // The dialog opens somewhere inside checkForCrashLogs, which blocks until it is closed. The
    // timer keeps firing in the dialog's own event loop, looks every 10 ms, and leaves other modal
    // windows alone.
    connect(&closer, &QTimer::timeout, this, [] {
        if (auto* dialog = qobject_cast<FeedbackDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(10);
    GCrashLogCollector collector(std::make_unique<OneCrashLog>());
    checkForCrashLogs(collector);
    QVERIFY(application()->crashDetected);
}

GTOOLS_APPLICATION_TEST_MAIN(TestApplicationBase, TestApplication)
#include "tst_application.moc"
