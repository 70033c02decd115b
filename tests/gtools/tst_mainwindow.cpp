// The document window base: its actions, the save prompt when a modified document is
// closed, saving under a new name, and the window layout stored per document.
#include "GToolsTestSupport.h"
#include "settings/core/GSettings.h"
#include "gtools/application/GApplication.h"
#include "gtools/widgets/mainwindow/GRecentFileProvider.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

namespace {

// Escape is kept apart from Cancel because it dismisses the prompt by key instead of by button;
// both must leave the window open.
enum class Answer { Save, Discard, Cancel, Escape };
// None means that no file dialog is expected, and closePrompt() then prepares no handler for one.
enum class SaveAsChoice { None, Cancel, Name };

void chooseFile(QFileDialog* dialog, const QString& fileName)
{
    dialog->selectFile(fileName);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own accept() still runs.
    static_cast<QDialog*>(dialog)->accept();
}

} // namespace

// Needed so that the enums can travel through QVariant in the data columns. It must stand outside
// any namespace and ahead of the first use as a column type.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(SaveAsChoice)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void actions_data();
    void actions();
    void actionFlagsLeaveOutDocumentActions();
    void postInitRunsOnce();
    void setCurrentFileRecordsTheName();
    void unmodifiedWindowClosesWithoutPrompt();
    void closePrompt_data();
    void closePrompt();
    void closingRemovesApplicationLevelActions();
    void windowSettingsKeys();
    void windowSettingsGroupsDoNotCollide();
    void windowSettingsRestore();
    void saveAsMovesWindowSettings();

private:
    // Gives a full path inside the temporary folder. It only builds the name and does not create
    // the file.
    QString path(const QString& name) const { return m_folders.filePath(name); }

    QTemporaryDir m_folders;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_folders.isValid());
    isolateUserFolders(m_folders.path());
    // Done once, before any test creates a ProjectWindow. The close action's status tip, "Close
    // sprite sheet", contains the type name given here in lower case.
    GApplication::registerDocumentType("Test.Sheet", "Sprite Sheet", ".ams", "", true, true,
                                       true, ProjectWindow::staticMetaObject);
}

void TestMainWindow::init()
{
    // Window settings left by an earlier test would add groups, and windowSettingsKeys() expects
    // exactly one.
    GSettings().clear();
}

void TestMainWindow::actions_data()
{
    // The name under which window.action() finds the action, so renaming an action breaks its row.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("statusTip");

    // Shortcuts are given as standard keys, which Qt resolves for the platform the test runs on.
    // An empty sequence, as for the About action, means that no shortcut is expected.
    QTest::newRow("new") << "newAction" << "&New" << QKeySequence(QKeySequence::New)
                         << "Create a new file";
    QTest::newRow("open") << "openAction" << "&Open..." << QKeySequence(QKeySequence::Open)
                          << "Open an existing file";
    QTest::newRow("save") << "saveAction" << "&Save" << QKeySequence(QKeySequence::Save)
                          << "Save the document to disk";
    QTest::newRow("save as") << "saveAsAction" << "Save &As..."
                             << QKeySequence(QKeySequence::SaveAs)
                             << "Save the document under a new name";
    QTest::newRow("close") << "closeAction" << "Close" << QKeySequence(QKeySequence::Close)
                           << "Close sprite sheet";
    QTest::newRow("exit") << "exitAction" << "E&xit" << QKeySequence(QKeySequence::Quit)
                          << "Exit the application";
    QTest::newRow("about") << "aboutAction" << "&About" << QKeySequence()
                           << "Show the application's About box";
    QTest::newRow("updates") << "updateCheckAction" << "Check for updates ..." << QKeySequence()
                             << "Check for updates";
    QTest::newRow("preferences") << "preferencesAction" << "Preferences ..." << QKeySequence()
                                 << "Preferences";
    QTest::newRow("feedback") << "feedbackAction" << "Send feedback ..." << QKeySequence()
                              << "Send feedback, feature requests, bug reports";
}

void TestMainWindow::actions()
{
    QFETCH(QString, member);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, statusTip);

    ProjectWindow window;
    GAction* action = window.action(member);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->statusTip(), statusTip);
    QVERIFY(window.action("separatorAction")->isSeparator());
}

void TestMainWindow::actionFlagsLeaveOutDocumentActions()
{
    // Only the open action is asked for. New, Save and Save As must then be missing, while Close
    // is there without having been requested.
    TestDocumentWindow window(GMainWindow::OpenAction);
    QVERIFY(!window.action("newAction"));
    QVERIFY(window.action("openAction"));
    QVERIFY(!window.action("saveAction"));
    QVERIFY(!window.action("saveAsAction"));
    QVERIFY(window.action("closeAction"));

    // save() stays callable as a slot.
    window.setCurrentFile(path("kept.ams"));
    // Calling by name fails if save() stops being a slot or an invokable method, so this line
    // guards more than a direct call would.
    QVERIFY(QMetaObject::invokeMethod(&window, "save"));
    QCOMPARE(window.savedFiles, QStringList({path("kept.ams")}));
}

void TestMainWindow::postInitRunsOnce()
{
    ProjectWindow window;
    // Still zero after the constructor: the call comes from the event loop, which the next line
    // starts to run.
    QCOMPARE(window.postInitCount, 0);
    QTRY_COMPARE(window.postInitCount, 1);
    // Gives a wrongly repeated call time to arrive before the count is read again.
    QTest::qWait(20);
    QCOMPARE(window.postInitCount, 1);
}

void TestMainWindow::setCurrentFileRecordsTheName()
{
    ProjectWindow window;
    QVERIFY(!window.isUsed());
    window.setCurrentFile(path("dir/sheet.ams"));
    QCOMPARE(window.currentFileName(), path("dir/sheet.ams"));
    // The window's file path holds the bare file name, while currentFileName() and the settings
    // keep the full path.
    QCOMPARE(window.windowFilePath(), QStringLiteral("sheet.ams"));
    QVERIFY(window.isUsed());
    QCOMPARE(GRecentFileProvider::storedFiles(), QStringList({path("dir/sheet.ams")}));
    QCOMPARE(GSettings().value("main/lastFileName").toString(), path("dir/sheet.ams"));

    // Unsaved changes alone make a window count as used, even if it never got a file name.
    ProjectWindow modified;
    modified.modified = true;
    QVERIFY(modified.isUsed());
}

void TestMainWindow::unmodifiedWindowClosesWithoutPrompt()
{
    // Created on the heap because a closed window deletes itself; one on the stack would be
    // destroyed twice.
    auto* window = new ProjectWindow;
    window->show();
    QPointer<ProjectWindow> guard(window);
    QVERIFY(window->close());
    // The deletion may come only after close() has returned, so the test lets the event loop run
    // until the guard is null.
    QTRY_VERIFY(!guard);
}

void TestMainWindow::closePrompt_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<SaveAsChoice>("saveAsChoice");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closes");
    // Counts attempts, not successes: "save fails" expects 1, while a cancelled file dialog never
    // gets as far as saving and expects 0.
    QTest::addColumn<int>("saves");

    QTest::newRow("discard") << true << Answer::Discard << SaveAsChoice::None << true << true << 0;
    QTest::newRow("cancel") << true << Answer::Cancel << SaveAsChoice::None << true << false << 0;
    QTest::newRow("escape") << true << Answer::Escape << SaveAsChoice::None << true << false << 0;
    QTest::newRow("save") << true << Answer::Save << SaveAsChoice::None << true << true << 1;
    QTest::newRow("save fails") << true << Answer::Save << SaveAsChoice::None << false << false
                                << 1;
    QTest::newRow("save as cancelled") << false << Answer::Save << SaveAsChoice::Cancel << true
                                       << false << 0;
    QTest::newRow("save as") << false << Answer::Save << SaveAsChoice::Name << true << true << 1;
    QTest::newRow("save as fails") << false << Answer::Save << SaveAsChoice::Name << false
                                   << false << 1;
}

void TestMainWindow::closePrompt()
{
    QFETCH(bool, named);
    QFETCH(Answer, answer);
    QFETCH(SaveAsChoice, saveAsChoice);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closes);
    QFETCH(int, saves);

    const QString original = path("original.ams");
    const QString chosen = path("chosen.ams");
    auto* window = new ProjectWindow;
    QPointer<ProjectWindow> guard(window);
    window->show();
    if (named)
        window->setCurrentFile(original);
    window->modified = true;
    window->saveSucceeds = saveSucceeds;

    QString text, informativeText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Prepared before close(), because that call blocks in the prompt until the handler has
    // answered it. The prompt's texts and buttons are copied out here, as the box cannot be relied
    // on afterwards.
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        informativeText = box->informativeText();
        buttons = box->standardButtons();
        defaultButton = box->standardButton(static_cast<QAbstractButton*>(box->defaultButton()));
        // The file dialog opens as a result of the Save click, so its handler has to be ready
        // before the click. It is prepared only where such a dialog is expected.
        if (saveAsChoice != SaveAsChoice::None) {
            onNextModal<QFileDialog>([&](QFileDialog* dialog) {
                if (saveAsChoice == SaveAsChoice::Cancel) {
                    dialog->reject();
                    return;
                }
                chooseFile(dialog, chosen);
            });
        }
        switch (answer) {
        case Answer::Save: clickButton(box, QMessageBox::Save); break;
        case Answer::Discard: clickButton(box, QMessageBox::Discard); break;
        case Answer::Cancel: clickButton(box, QMessageBox::Cancel); break;
        case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        }
    });
    const bool closed = window->close();

    // This also proves that the prompt appeared, since the text would otherwise still be empty.
    QCOMPARE(text, QStringLiteral("The document has been modified."));
    QCOMPARE(informativeText, QStringLiteral("Do you want to save your changes?"));
    QCOMPARE(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(defaultButton, QMessageBox::Save);
    QCOMPARE(closed, closes);
    // The window may be read even if it closed, because its deletion waits for the event loop,
    // which does not run again before the final check.
    QCOMPARE(window->savedFiles.size(), saves);

    const QStringList recent = GRecentFileProvider::storedFiles();
    if (saveAsChoice == SaveAsChoice::Name) {
        QCOMPARE(window->savedFiles, QStringList({chosen}));
        // The name and the recent entry follow only a successful save.
        QCOMPARE(recent.contains(chosen), saveSucceeds);
        // After a failed save the window stays without a name, as if the new name had not been
        // chosen.
        QCOMPARE(window->currentFileName(), saveSucceeds ? chosen : QString());
    }
    // A window that refused to close must still be visible, modified and under its old name. It
    // still belongs to the test, which deletes it, so the guard ends up null in every row.
    if (!closes) {
        QVERIFY(window->isVisible());
        QVERIFY(window->modified);
        QCOMPARE(window->currentFileName(), named ? original : QString());
        window->modified = false;
        delete window;
    }
    QTRY_VERIFY(!guard);
}

void TestMainWindow::closingRemovesApplicationLevelActions()
{
    QMenu menu;
    // The action lives on the stack without a parent, so the window may take it out of the menu
    // but must not delete it.
    GAction action("Install", nullptr);
    auto* window = new ProjectWindow;
    // A call with either pointer null is ignored, and the menu stays empty.
    window->addApplicationLevelAction(nullptr, &action);
    window->addApplicationLevelAction(&menu, nullptr);
    QVERIFY(menu.actions().isEmpty());
    window->addApplicationLevelAction(&menu, &action);
    QCOMPARE(menu.actions(), QList<QAction*>({&action}));

    window->modified = true;
    // A cancelled close must keep the entry, so the removal may happen only once the window is
    // really going to close.
    onNextModal<QMessageBox>([](QMessageBox* box) { clickButton(box, QMessageBox::Cancel); });
    QVERIFY(!window->close());
    QCOMPARE(menu.actions().size(), 1);

    window->modified = false;
    QVERIFY(window->close());
    // Checked directly after close() without a wait: the entry has to go during the close itself,
    // not with the later deletion of the window.
    QVERIFY(menu.actions().isEmpty());
}

void TestMainWindow::windowSettingsKeys()
{
    ProjectWindow window;
    auto* dock = new QDockWidget("Sprites", &window);
    // The object name becomes part of the dock's settings keys, as in "dock/spriteDock/geometry".
    dock->setObjectName("spriteDock");
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.setCurrentFile(path("a-b.ams"));
    window.zoom = 2.5;
    window.saveWindowSettings();

    const QString group = GMainWindow::windowSettingsGroup(path("a-b.ams"));
    // The group name is 40 lower-case hex digits and therefore holds no slash, which would split
    // it into nested groups.
    QCOMPARE(group.size(), 40);
    QVERIFY(QRegularExpression("^[0-9a-f]+$").match(group).hasMatch());
    GSettings settings;
    settings.beginGroup("windowSettings");
    QCOMPARE(settings.childGroups(), QStringList({group}));
    settings.beginGroup(group);
    // childKeys() lists only the keys directly in the group, so the nested dock keys are checked
    // one by one below.
    QCOMPARE(settings.childKeys(), QStringList({"geometry", "windowState", "zoom"}));
    QVERIFY(settings.contains("dock/spriteDock/geometry"));
    QVERIFY(settings.contains("dock/spriteDock/visible"));
    QCOMPARE(settings.value("zoom").toDouble(), 2.5);
}

void TestMainWindow::windowSettingsGroupsDoNotCollide()
{
    // The names differ only in a dash, an underscore, a space or the case of a letter. A scheme
    // that drops or replaces such characters would let two documents share one layout.
    const QStringList names = {"/w/a-b.ams", "/w/ab.ams", "/w/a_b.ams", "/w/A-b.ams",
                               "/w/a b.ams"};
    QSet<QString> groups;
    for (const QString& name : names)
        groups.insert(GMainWindow::windowSettingsGroup(name));
    QCOMPARE(groups.size(), names.size());
    // No file name gives an empty group, so the settings of an unnamed window lie directly under
    // "windowSettings".
    QCOMPARE(GMainWindow::windowSettingsGroup(QString()), QString());
}

void TestMainWindow::windowSettingsRestore()
{
    const QString file = path("layout.ams");
    {
        ProjectWindow window;
        auto* dock = new QDockWidget("Sprites", &window);
        dock->setObjectName("spriteDock");
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        // Hidden before saving, because a restored state can be told from the default only if it
        // differs from it.
        dock->hide();
        window.setCurrentFile(file);
        window.zoom = 3.0;
        window.saveWindowSettings();
    }
    ProjectWindow window;
    auto* dock = new QDockWidget("Sprites", &window);
    dock->setObjectName("spriteDock");
    auto* newDock = new QDockWidget("Settings", &window);
    newDock->setObjectName("settingsDock");
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.addDockWidget(Qt::LeftDockWidgetArea, newDock);
    // The file name selects the settings group, so it has to be set before restoring. The docks
    // must exist by then too, since their stored state is applied to them.
    window.setCurrentFile(file);
    window.restoreWindowSettings();
    QCOMPARE(window.zoom, 3.0);
    // This window is never shown, so isVisible() would be false for both docks. isVisibleTo()
    // tells whether a dock would appear if the window were shown.
    QVERIFY(!dock->isVisibleTo(&window));
    // A dock that was not there when the layout was stored keeps its default.
    QVERIFY(newDock->isVisibleTo(&window));

    // Another document's window finds nothing and keeps its defaults.
    ProjectWindow other;
    other.setCurrentFile(path("layout2.ams"));
    other.restoreWindowSettings();
    // No group exists for this file, so the zoom stays at 1.0 instead of taking the 3.0 stored for
    // the first document.
    QCOMPARE(other.zoom, 1.0);
}

void TestMainWindow::saveAsMovesWindowSettings()
{
    ProjectWindow window;
    window.zoom = 4.0;
    // The window has no name yet, so the zoom goes to "windowSettings/zoom", without a group for a
    // document.
    window.saveWindowSettings();
    QVERIFY(GSettings().contains("windowSettings/zoom"));

    const QString chosen = path("moved.ams");
    // Prepared before saveAs(), which blocks in the file dialog until the handler has chosen a
    // name.
    onNextModal<QFileDialog>([&](QFileDialog* dialog) {
        chooseFile(dialog, chosen);
    });
    QVERIFY(window.saveAs());
    QCOMPARE(window.currentFileName(), chosen);
    const QString group = GMainWindow::windowSettingsGroup(chosen);
    // saveAs() itself stores the layout under the new name; the test makes no second call to
    // saveWindowSettings().
    QCOMPARE(GSettings().value("windowSettings/" + group + "/zoom").toDouble(), 4.0);
    // The entry without a name stays in place, so the layout ends up stored in both places.
    QVERIFY(GSettings().contains("windowSettings/zoom"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
