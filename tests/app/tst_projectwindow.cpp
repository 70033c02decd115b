// The project window: what its status bar says, loading and saving projects (a failed
// load keeps the open project and says why), its menus, the OpenGL crash notice and
// the warning about sprites that cannot be removed.
#include "../gtools/ModalDriver.h"
#include "AppTestSupport.h"
#include "ResultFixtures.h"
#include "app/panels/TextureSettings.h"
#include "app/preview/TextureWindow.h"
#include "app/publish/PublishDialog.h"
#include "app/tree/RemovalWarning.h"
#include "app/tree/SpriteTreeView.h"
#include "app/viewer/ImagePreviewWindow.h"
#include "app/window/MainWindow.h"
#include "app/window/ProgramDocumentTypes.h"
#include "imagelib/imagecache/GImageCache.h"
#include "settings/core/GlobalSettings.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QToolBar>
#include <QTreeView>

namespace {

// Takes a QWidget so that it serves menus and tool bars alike. Separators become "-", which lets a
// comparison check the grouping as well, and there is one entry per action, so an index here is
// also an index into actions().
QStringList entriesOf(QWidget* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// Closes a window's controller down the way the program's end does.
void destroyWindow(MainWindow* window)
{
    // Deleting runs the destructor at once and sends no close event, so a modified project gets no
    // chance to ask about saving. The wait has to follow, because it is for the controllers of
    // windows already gone.
    delete window;
    MainWindow::waitForClosedProjects();
}

} // namespace

// Most tests build a MainWindow, call its slots directly and read back the status text and icon
// name. They end with destroyWindow(), so that no controller runs on into the next test. Files go
// into m_folder, which all tests share, so each one uses names of its own.
class TestProjectWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sheetSummary();
    void jobMessages();
    void lowMemoryNoticeOnce();
    void failedLoadKeepsTheProject();
    void savedProjectLoadsAgain();
    void menusAndToolBars();
    void ownActions_data();
    void ownActions();
    void openGLOnlyWhenAskedFor();
    void cancelledPublishStartsNothing();
    void imageViewerActionOpensAViewerAndAsksForTheFile();
    void crashNoticeOnlyWithOpenGL();
    void unremovableSpritesAreListedAtMostTen();
    void removalWarningNames_data();
    void removalWarningNames();

private:
    // Returns the full path, or a null string if the file could not be opened or was not written
    // completely.
    QString writeFile(const QString& name, const QByteArray& contents);

    QTemporaryDir m_folder;
};

void TestProjectWindow::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestProjectWindow::init()
{
    GlobalSettings().clear();
    // Has to follow clear(), which would take the key away again.
    GlobalSettings().setValue("commandlineToolPath", "ok"); // no start-up wizard
    // The application object outlives the single test, and two tests set this flag to true.
    // Without the reset the OpenGL and crash notice tests would depend on the order they run in.
    GApplication::instance()->crashDetected = false;
}

QString TestProjectWindow::writeFile(const QString& name, const QByteArray& contents)
{
    const QString fileName = m_folder.filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return QString();
    // The QFile goes out of scope with the return, which flushes and closes it, so the caller can
    // load the file right away.
    return fileName;
}

void TestProjectWindow::sheetSummary()
{
    auto* window = new MainWindow;
    // Results are made up with resultWith() and handed to the slot, so the summary is tested
    // without packing anything. At 4 bytes a pixel, 512 x 256 makes 524288 bytes, which is 512kB.
    window->textureUpdated(resultWith({QSize(512, 256)}));
    QCOMPARE(window->statusText(), "Size: 512x256 (512kB)");
    QCOMPARE(window->statusIconName(), ":/resources/ok.png");

    window->textureUpdated(resultWith({}));
    QCOMPARE(window->statusText(), "Empty texture");
    QCOMPARE(window->statusIconName(), ":/resources/ok.png"); // only the text changes

    // Two sheets of 1024 x 1024 at 4 bytes are 4096kB each and are listed one by one, not added
    // up. The 3 is the number of sprites left over; it goes in front and turns the icon into the
    // error one.
    window->textureUpdated(resultWith({QSize(1024, 1024), QSize(1024, 1024)}, 3));
    QCOMPARE(window->statusText(),
             "3 not fitting sprites, Size: 1024x1024 (4096kB) 1024x1024 (4096kB)");
    QCOMPARE(window->statusIconName(), ":/resources/error.png");

    // The format is read from the project when a result arrives, so the same sheet now counts 2
    // bytes a pixel: 256kB instead of 512kB.
    window->global()->settings()->setOutputFormat(SettingsBase::RGBA4444);
    window->textureUpdated(resultWith({QSize(512, 256)}));
    QCOMPARE(window->statusText(), "Size: 512x256 (256kB)");

    // Said in the line, counted as 32 bits, and no box that every preview would bring back.
    window->global()->settings()->setOutputFormat(SettingsBase::OutputFormat(99));
    // Declared before the timer, whose lambda refers to it, so it is destroyed after the timer.
    bool boxShown = false;
    QTimer boxWatcher;
    connect(&boxWatcher, &QTimer::timeout, [&boxShown] {
        // A modal box would run an event loop of its own inside textureUpdated(), and the timer
        // fires in there. Accepting the box lets the call return, so the test fails at the check
        // below instead of hanging.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxShown = true;
            box->accept();
        }
    });
    boxWatcher.start(5);
    window->textureUpdated(resultWith({QSize(512, 256)}));
    boxWatcher.stop();
    QVERIFY(!boxShown);
    // The size is the same as for 4 bytes a pixel, and the text and the warning icon are what tell
    // the user that the format is unknown.
    QCOMPARE(window->statusText(), "Unknown pixel format, Size: 512x256 (512kB)");
    QCOMPARE(window->statusIconName(), ":/resources/warning.png");
    destroyWindow(window);
}

void TestProjectWindow::jobMessages()
{
    auto* window = new MainWindow;
    // A warning is cut to its first line in the status bar; the two paths after it do not appear.
    window->onWarning("Two sprites are called a.png:\n/one/a.png\n/two/a.png");
    QCOMPARE(window->statusText(), "Two sprites are called a.png:");
    QCOMPARE(window->statusIconName(), ":/resources/warning.png");

    // An error keeps all its lines, so here the name of the sprite stays readable in the status
    // text.
    window->onError("Not all sprites could be packed into the texture!\nbig.png");
    QCOMPARE(window->statusText(), "Not all sprites could be packed into the texture!\nbig.png");
    QCOMPARE(window->statusIconName(), ":/resources/error.png");

    window->onActivity(2, "Loading sprites...");
    // Progress replaces the error text and takes its icon away, so an old failure does not look
    // like part of the running job.
    QCOMPARE(window->statusText(), "Loading sprites...");
    QCOMPARE(window->statusIconName(), QString());
    destroyWindow(window);
}

void TestProjectWindow::lowMemoryNoticeOnce()
{
    auto* window = new MainWindow;
    // Gives the line a summary first, because the notice is put in front of the existing text and
    // must not wipe it out.
    window->textureUpdated(resultWith({QSize(512, 256)}));
    // The cache warns on whichever thread fills it; the window hears it queued.
    emit GImageCache::instance()->lowMemoryWarning();
    emit GImageCache::instance()->lowMemoryWarning();
    const QString notice = "Low memory. Things might be a bit slow now... sorry - Size: 512x256 (512kB)";
    // The signal arrives queued, so the text changes only after events have been processed;
    // QTRY_COMPARE does that until it matches.
    QTRY_COMPARE(window->statusText(), notice);
    // Delivers whatever is left of the second warning. If each one added its notice, the text
    // would now begin with it twice.
    QCoreApplication::processEvents();
    QCOMPARE(window->statusText(), notice);
    QCOMPARE(window->statusIconName(), ":/resources/warning.png");
    destroyWindow(window);
}

void TestProjectWindow::failedLoadKeepsTheProject()
{
    auto* window = new MainWindow;
    Settings* project = window->global()->settings();
    // Leaves an unsaved change, so the test can tell whether a failed load resets the value or the
    // modified state.
    project->setBorderPadding(7);
    QVERIFY(window->isModified());

    // Well formed up to its end but cut off there: neither element is closed. The second file does
    // not exist at all, so a parse error and an open error are both tried.
    const QString broken = writeFile("broken.ams", "<data version=\"1.0\"><struct type=\"Settings\">");
    const QString missing = m_folder.filePath("missing.ams");
    for (const QString& fileName : {broken, missing}) {
        QString shown;
        // Set up again in each pass, because a handler answers just one dialog. loadFile() returns
        // after the box has been accepted, so shown is filled by the time it is checked.
        onNextModal<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->windowTitle() + ": " + box->text();
            box->accept();
        });
        QVERIFY(!window->loadFile(fileName));
        QVERIFY2(shown.startsWith("Atlasmith: "), qPrintable(shown));
        QVERIFY2(shown.contains(fileName), qPrintable(shown)); // says which file
        // Compares pointers, not values: the window must still hold the very same Settings object,
        // and so must the dock that edits it. A copy with equal values would not do.
        QCOMPARE(window->global()->settings(), project);
        QCOMPARE(window->findChild<TextureSettings*>()->settings(), project);
        QCOMPARE(project->borderPadding(), 7u);
        QVERIFY(window->isModified());
    }
    destroyWindow(window);
}

void TestProjectWindow::savedProjectLoadsAgain()
{
    const QString fileName = m_folder.filePath("saved.ams");
    auto* window = new MainWindow;
    window->global()->settings()->setShapePadding(5);
    QVERIFY(window->saveFile(fileName));
    // Saving has to clear the modified state, which the changed padding had set.
    QVERIFY(!window->isModified());
    // The first window is gone before the second one loads, so the padding can come only from the
    // file.
    destroyWindow(window);

    auto* reopened = new MainWindow;
    QVERIFY(reopened->loadFile(fileName));
    QCOMPARE(reopened->global()->settings()->shapePadding(), 5u);
    // The settings dock edits the loaded project, not the one it replaced.
    QCOMPARE(reopened->findChild<TextureSettings*>()->settings(), reopened->global()->settings());
    // Putting the loaded values into the dock's widgets must not count as an edit.
    QVERIFY(!reopened->isModified());
    destroyWindow(reopened);
}

void TestProjectWindow::menusAndToolBars()
{
    auto* window = new MainWindow;
    QStringList menus;
    for (QAction* action : window->menuBar()->actions()) {
        // Entries without a submenu are left out of the list of names, but they still count in the
        // indexes used further down.
        if (action->menu())
            menus.append(action->text());
    }
    QCOMPARE(menus, QStringList({"&File", "&Edit", "&View", "Tools", "&Help"}));

    QMenu* file = window->menuBar()->actions().first()->menu();
    const QStringList fileEntries = entriesOf(file);
    // The fixed start is compared as a block and "Publish" and "E&xit" on their own, which leaves
    // room for entries between them that this test does not pin down.
    QCOMPARE(fileEntries.mid(0, 10), QStringList({"&New", "&Open...", "Open recent", "-", "Close",
                                                  "&Save", "Save &As...", "-", "Save defaults",
                                                  "-"}));
    QCOMPARE(fileEntries.value(10), "Publish");
    QCOMPARE(fileEntries.last(), "E&xit");
    QCOMPARE(file->actions().at(10)->shortcut(), QKeySequence("Ctrl+P"));

    // Edit is expected at 2, although it is the second name in the list above: index 1 belongs to
    // an entry without a menu. View, Tools and Help follow at 3, 4 and 5, so a new entry in the
    // menu bar shifts these numbers.
    QMenu* edit = window->menuBar()->actions().at(2)->menu();
    QCOMPARE(entriesOf(edit), QStringList({"Add Sprites", "Add Folder", "-", "Delete"}));

    QMenu* view = window->menuBar()->actions().at(3)->menu();
    QCOMPARE(entriesOf(view), QStringList({"TextureSettings", "Sprites"}));
    // These entries show and hide the docks, so each one has to be checkable and usable from the
    // start.
    for (QAction* toggle : view->actions())
        QVERIFY(toggle->isEnabled() && toggle->isCheckable());
    QMenu* tools = window->menuBar()->actions().at(4)->menu();
    QCOMPARE(entriesOf(tools), QStringList({"PVR Viewer..."}));
    QMenu* help = window->menuBar()->actions().at(5)->menu();
    QStringList helpEntries = entriesOf(help);
    helpEntries.removeAll("Check for updates ..."); // only where the build has an update feed
    QCOMPARE(helpEntries, QStringList({"&About", "Preferences ...", "Send feedback ..."}));

    QStringList toolBars;
    for (QToolBar* toolBar : window->findChildren<QToolBar*>()) {
        QVERIFY(toolBar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
        // Name and buttons go into one string, for example "Image Viewer: PVR Viewer...", so one
        // comparison covers the titles, the order of the bars and the order of their buttons.
        toolBars.append(toolBar->windowTitle() + ": " + entriesOf(toolBar).join(", "));
    }
    QCOMPARE(toolBars, QStringList({"File: &New, &Open..., &Save, Save defaults",
                                    "Tools: Add Sprites, Add Folder, Delete, Publish",
                                    "Image Viewer: PVR Viewer..."}));
    destroyWindow(window);
}

void TestProjectWindow::ownActions_data()
{
    // The visible text is the key by which ownActions() finds the action, so changing a label
    // means changing its row here as well.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statusTip");
    QTest::newRow("save defaults") << "Save defaults" << "Save the current settings as default values";
    QTest::newRow("publish") << "Publish" << "Publish current sprite sheet";
    QTest::newRow("add sprites") << "Add Sprites" << "Add a new single sprite to the sheet";
    QTest::newRow("add folder") << "Add Folder" << "Add a folder containing sprites";
    QTest::newRow("delete") << "Delete" << "Delete current selection";
    QTest::newRow("image viewer") << "PVR Viewer..." << "PVR Viewer";
}

void TestProjectWindow::ownActions()
{
    QFETCH(QString, text);
    QFETCH(QString, statusTip);
    auto* window = new MainWindow;
    QAction* found = nullptr;
    // Searches the whole window rather than one menu, so it does not matter where the action is
    // offered. Of several with the same text, the last one found is checked.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == text)
            found = action;
    }
    QVERIFY(found);
    QCOMPARE(found->statusTip(), statusTip);
    QVERIFY(!found->icon().isNull());
    destroyWindow(window);
}

void TestProjectWindow::openGLOnlyWhenAskedFor()
{
    // The offscreen platform has no OpenGL, so the view's choice is asked directly.
    auto* window = new MainWindow;
    QVERIFY(!TextureWindow::wantsOpenGL());
    QVERIFY(window->findChildren<QOpenGLWidget*>().isEmpty());
    destroyWindow(window);

    // No window is needed from here on: wantsOpenGL() is static and has to answer from the store
    // and the crash flag as they are at each call.
    GlobalSettings().setValue("enableOpenGL", true);
    QVERIFY(TextureWindow::wantsOpenGL());
    GApplication::instance()->crashDetected = true; // even when asked for, not after a crash
    QVERIFY(!TextureWindow::wantsOpenGL());
}

void TestProjectWindow::cancelledPublishStartsNothing()
{
    auto* window = new MainWindow;
    bool asked = false;
    // Rejecting the dialog is the cancellation under test, and it is also what lets publish()
    // return.
    onNextModal<QFileDialog>([&asked](QFileDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    window->publish();
    QVERIFY(asked);
    QVERIFY(window->findChildren<PublishDialog*>().isEmpty());
    // The exporter must not be remembered for a publish that did not take place.
    QVERIFY(!GlobalSettings().contains("lastExporter"));
    // Null is fine too: the new window may have no job at all at this moment.
    PackerJob* job = window->global()->currentJob(); // a preview may run, no publish
    QVERIFY(!job || job->mode() == PackerJob::Preview);
    destroyWindow(window);
}

void TestProjectWindow::imageViewerActionOpensAViewerAndAsksForTheFile()
{
    ProgramDocumentTypes::registerAll(); // as the program does at its start
    auto* window = new MainWindow;
    QString filters;
    bool viewerShown = false;
    // Looks for the viewer while the file dialog is still open, because the window is expected to
    // be there before the question is asked. viewerShown stays false if no dialog appears, so the
    // check below covers that case as well.
    onNextModal<QFileDialog>([&filters, &viewerShown](QFileDialog* dialog) {
        filters = dialog->nameFilters().join('|');
        for (QWidget* widget : QApplication::topLevelWidgets())
            viewerShown |= qobject_cast<ImagePreviewWindow*>(widget) && widget->isVisible();
        dialog->reject();
    });
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == "PVR Viewer...")
            action->trigger();
    }
    QVERIFY(viewerShown);
    QVERIFY2(filters.contains("*.pvr.gz"), qPrintable(filters));
    // Closes the viewer that was opened, since it is a top-level window of its own and does not go
    // away with the project window.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ImagePreviewWindow*>(widget))
            widget->close(); // never asks to save
    }
    destroyWindow(window);
}

void TestProjectWindow::crashNoticeOnlyWithOpenGL()
{
    // Set before a window is built. The two halves of this test differ only in the OpenGL setting.
    GApplication::instance()->crashDetected = true;
    int notices = 0;
    {
        auto* window = new MainWindow; // OpenGL is off by default
        // The notice comes through the event loop after the constructor has returned, so its
        // absence can be judged only after some time in the loop.
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        destroyWindow(window);
    }
    GlobalSettings().setValue("enableOpenGL", true);
    QString shown;
    // Set up after the first window is gone and before the second one is built, so it can only be
    // answering the second.
    onNextModal<QMessageBox>([&shown, &notices](QMessageBox* box) {
        ++notices;
        shown = box->windowTitle();
        box->accept();
    });
    auto* window = new MainWindow;
    // Waits for the box, which has not been shown yet when the constructor returns.
    QTRY_COMPARE(notices, 1);
    QCOMPARE(shown, "Crash detected");
    destroyWindow(window);
}

void TestProjectWindow::unremovableSpritesAreListedAtMostTen()
{
    const QString folder = m_folder.filePath("smart");
    // Two more than the box lists. The numbers are padded to two digits, sprite00 to sprite11,
    // which the pattern further down relies on, and the hues run from 0 to 330 in steps of 30, so
    // all twelve pictures differ.
    for (int i = 0; i < 12; ++i)
        makeSprite(QStringLiteral("%1/sprite%2.png").arg(folder).arg(i, 2, 10, QLatin1Char('0')),
                   QSize(8, 8), QColor::fromHsv(i * 30, 200, 200));
    auto* window = new MainWindow;
    window->global()->addFiles({folder});
    TreeModel* tree = window->global()->treeModel();
    // The folder is read in the background. The tree is ready when it has one top-level item, the
    // folder, with all twelve sprites below it.
    QTRY_VERIFY_WITH_TIMEOUT(tree->rowCount() == 1 && tree->item(0)->rowCount() == 12, 20000);

    QItemSelectionModel* selection =
        window->findChild<SpriteTreeView*>()->treeView()->selectionModel();
    // Selects the sprites below the folder and not the folder itself, which could be removed. The
    // parent index (0, 0) is what makes these rows children.
    for (int row = 0; row < 12; ++row)
        selection->select(tree->index(row, 0, tree->index(0, 0)), QItemSelectionModel::Select);
    QString text;
    onNextModal<QMessageBox>([&text](QMessageBox* box) {
        text = box->windowTitle() + "\n" + box->text();
        box->accept();
    });
    window->deleteSprites();
    // The title was put in front as a line of its own, so it is the first line, and the ellipsis
    // has to be the last.
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.first(), "Can't remove items");
    QCOMPARE(lines.filter(QRegularExpression("^sprite\\d\\d\\.png$")).size(), 10);
    QCOMPARE(lines.last(), "...");
    // The one entry is the folder that was added; the attempt must leave it in the project.
    QCOMPARE(window->global()->settings()->fileList().size(), 1);
    destroyWindow(window);
}

void TestProjectWindow::removalWarningNames_data()
{
    // The rows sit around the limit: ten names are all listed without an ellipsis, while the
    // eleventh is replaced by "...". Five hundred show that the text stops growing after that.
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("ellipsis");
    QTest::newRow("one") << 1 << 1 << false;
    QTest::newRow("ten") << 10 << 10 << false;
    QTest::newRow("eleven") << 11 << 10 << true;
    QTest::newRow("many") << 500 << 10 << true;
}

// The window, the sheet view and the sprite dock all show this text.
void TestProjectWindow::removalWarningNames()
{
    QFETCH(int, names);
    QFETCH(int, listed);
    QFETCH(bool, ellipsis);
    QStringList items;
    // Names run from sprite0 to sprite(names - 1) without padding, which is why the pattern below
    // takes any number of digits.
    for (int i = 0; i < names; ++i)
        items.append(QStringLiteral("smart/sprite%1.png").arg(i));
    const QString text = removalWarningText(items);
    // Includes the first name, so the blank line between the explanation and the list is checked
    // too.
    QVERIFY(text.startsWith("The following item(s) are inside a smart folder or flash file and "
                            "can't be removed.\nIf you want to remove them you can move them on "
                            "the file system or remove the smart folder from the sheet.\n\n"
                            "smart/sprite0.png"));
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.filter(QRegularExpression("^smart/sprite\\d+\\.png$")).size(), listed);
    QCOMPARE(lines.last() == "...", ellipsis);
}

ATLASMITH_APP_TEST_MAIN(TestProjectWindow)
#include "tst_projectwindow.moc"
