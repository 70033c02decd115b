// The recent-file list: five entries in the preference store, most recent first, shown
// the same in every provider's menu actions.
#include "GToolsTestSupport.h"
#include "settings/core/GSettings.h"
#include "gtools/widgets/mainwindow/GRecentFileProvider.h"

#include <QMenu>
#include <QtTest>

// Files are added through one provider, and the result is read back from the stored list and from
// the menu actions of that or another provider. The store outlives a single test, so init()
// empties it before each one, and the user folders are redirected once before that. A provider has
// a fixed set of five actions; entries without a file are hidden rather than removed, which is why
// the checks go through visibleTexts().
class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyListShowsNothing();
    void actionsShowNumberAndName();
    void addingMovesToFrontWithoutGrowing();
    void sixthFileDropsTheOldest();
    void letterCaseMakesSeparateEntries();
    void everyProviderFollows();
    void choosingAnEntryAsksToLoadIt();
    void windowMenuHoldsTheFiveActions();

private:
    static QStringList visibleTexts(const GRecentFileProvider& provider);

    // Belongs to the test object, so the folder exists for the whole run and is removed at its
    // end.
    QTemporaryDir m_folders;
};

void TestRecentFiles::initTestCase()
{
    QVERIFY(m_folders.isValid());
    // This comes before init() first opens GSettings, and after the check that the temporary
    // folder could be created.
    isolateUserFolders(m_folders.path());
}

void TestRecentFiles::init()
{
    // QtTest calls this ahead of each test function, so expected lists need not allow for files
    // added by an earlier test.
    GSettings().remove(QStringLiteral("recentFileList"));
}

QStringList TestRecentFiles::visibleTexts(const GRecentFileProvider& provider)
{
    QStringList texts;
    for (const GAction* action : provider.actions()) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

void TestRecentFiles::emptyListShowsNothing()
{
    GRecentFileProvider provider;
    // The five actions exist before there is a file to show.
    QCOMPARE(provider.actions().size(), 5);
    provider.refreshActions();
    QVERIFY(visibleTexts(provider).isEmpty());
    QCOMPARE(provider.mostRecentFile(), QString());
}

void TestRecentFiles::actionsShowNumberAndName()
{
    GRecentFileProvider provider;
    provider.addFile("/work/b.ams");
    provider.addFile("/work/sheet.ams");
    // The text holds a mnemonic number and the bare file name, newest first. The full path is kept
    // in the action's data, since the name alone could not be loaded.
    QCOMPARE(visibleTexts(provider), QStringList({"&1 sheet.ams", "&2 b.ams"}));
    QCOMPARE(provider.actions().at(0)->data().toString(), QStringLiteral("/work/sheet.ams"));
    QCOMPARE(provider.mostRecentFile(), QStringLiteral("/work/sheet.ams"));

    // A list given explicitly is shown instead of the stored one.
    provider.refreshActions({"/x/one.ams"});
    // One path fills the first action; the second, still visible a moment ago, must be hidden
    // again.
    QCOMPARE(visibleTexts(provider), QStringList({"&1 one.ams"}));
}

void TestRecentFiles::addingMovesToFrontWithoutGrowing()
{
    GRecentFileProvider provider;
    QSignalSpy refreshed(&provider, &GRecentFileProvider::fileListRefreshed);
    for (const char* name : {"/a.ams", "/b.ams", "/c.ams"})
        provider.addFile(name);
    provider.addFile("/a.ams");
    // Three additions give c, b, a. Adding a again moves it to the front, giving a, c, b, and that
    // move counts as the fourth refresh.
    QCOMPARE(GRecentFileProvider::storedFiles(), QStringList({"/a.ams", "/c.ams", "/b.ams"}));
    QCOMPARE(refreshed.count(), 4);
}

void TestRecentFiles::sixthFileDropsTheOldest()
{
    GRecentFileProvider provider;
    for (const char* name : {"/1.ams", "/2.ams", "/3.ams", "/4.ams", "/5.ams", "/6.ams"})
        provider.addFile(name);
    // The list is full after five files; the sixth goes in front and /1.ams falls off the end.
    QCOMPARE(GRecentFileProvider::storedFiles(),
             QStringList({"/6.ams", "/5.ams", "/4.ams", "/3.ams", "/2.ams"}));
    QCOMPARE(visibleTexts(provider).size(), 5);
}

void TestRecentFiles::letterCaseMakesSeparateEntries()
{
    GRecentFileProvider provider;
    provider.addFile("/Work/Sheet.ams");
    provider.addFile("/work/sheet.ams");
    // Paths are compared with case, so the second spelling does not replace the first.
    QCOMPARE(GRecentFileProvider::storedFiles(),
             QStringList({"/work/sheet.ams", "/Work/Sheet.ams"}));
}

void TestRecentFiles::everyProviderFollows()
{
    GRecentFileProvider first;
    GRecentFileProvider second;
    QSignalSpy secondRefreshed(&second, &GRecentFileProvider::fileListRefreshed);
    first.addFile("/one.ams");
    first.addFile("/two.ams");
    QCOMPARE(visibleTexts(second), QStringList({"&1 two.ams", "&2 one.ams"}));
    // The second provider's actions are updated by the first one's additions, but it emits no
    // signal of its own for them.
    QCOMPARE(secondRefreshed.count(), 0);

    // A provider that is gone is no longer asked.
    auto* third = new GRecentFileProvider;
    delete third;
    // Adding a file goes round the living providers, so the deleted one must have left that round.
    first.addFile("/three.ams");
    QCOMPARE(visibleTexts(second).first(), QStringLiteral("&1 three.ams"));
}

void TestRecentFiles::choosingAnEntryAsksToLoadIt()
{
    GRecentFileProvider provider;
    provider.addFile("/gone/missing.ams");
    QSignalSpy load(&provider, &GRecentFileProvider::loadFile);
    // trigger() does what picking the menu entry does. The provider passes the path on even though
    // no such file is expected to exist, and leaves the entry in the list.
    provider.actions().at(0)->trigger();
    QCOMPARE(load.count(), 1);
    QCOMPARE(load.at(0).at(0).toString(), QStringLiteral("/gone/missing.ams"));
    QCOMPARE(GRecentFileProvider::storedFiles(), QStringList({"/gone/missing.ams"}));
}

void TestRecentFiles::windowMenuHoldsTheFiveActions()
{
    ProjectWindow window;
    window.recentFileProvider()->addFile("/w/a.ams");
    QMenu fileMenu;
    window.createRecentFileMenu(&fileMenu);
    // The file menu gains a single entry, whose submenu holds the recent files.
    QCOMPARE(fileMenu.actions().size(), 1);
    QMenu* recent = fileMenu.actions().at(0)->menu();
    QVERIFY(recent);
    QCOMPARE(recent->title(), QStringLiteral("Open recent"));
    QCOMPARE(recent->actions().size(), 5);
    QVERIFY(recent->actions().at(0)->isVisible());
    QVERIFY(!recent->actions().at(1)->isVisible());

    // Adding through another provider shows in this window's menu at once.
    GRecentFileProvider other;
    other.addFile("/w/b.ams");
    // The submenu fetched earlier is still the one in use; its actions are rewritten in place, and
    // a.ams moves down to number 2.
    QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&1 b.ams"));
    QCOMPARE(recent->actions().at(1)->text(), QStringLiteral("&2 a.ams"));
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
