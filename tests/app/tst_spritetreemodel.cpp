// The sprite tree model: mirroring the engine's tree (rows kept, problems in red, removed
// subtrees dropped), removal requests for what may be removed, and dropped files.
#include "AppTestSupport.h"

#include "packer/tree/SpriteFileTreeModel.h"

#include <QItemSelectionModel>
#include <QMimeData>

// Checks that TreeModel follows the engine's SpriteFileTreeModel and that it answers removals and
// drops with the right signals. init() writes four small sprites, lists one folder and one single
// file in Settings and fills both trees through sync(). A test then changes the settings or the
// files on disk, calls sync() again and looks at the rows. The removal and drop tests skip that
// second sync and use signal spies to see which paths the model asks to remove or add.
class TestSpriteTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mirrorsTheEngineTree();
    void keepsRowsAndFollowsProblems();
    void dropsRemovedSubtrees();
    void removesOnlyFileListEntries_data();
    void removesOnlyFileListEntries();
    void dropAddsLocalFilesOnly();

private:
    void sync();
    // Looks a row up by sprite name, which for files in a listed folder is the path below that
    // folder, such as deep/c.png. The result is null when there is no such sprite.
    QStandardItem* item(const QString& spriteName) const { return m_model->itemForName(spriteName); }

    // Qt Test uses one object for all tests, so these are built anew in init() and deleted in
    // cleanup() around every test and data row.
    QTemporaryDir* m_dir = nullptr;
    Settings* m_settings = nullptr;
    SpriteFileTreeModel* m_engineTree = nullptr;
    TreeModel* m_model = nullptr;
};

void TestSpriteTreeModel::init()
{
    m_dir = new QTemporaryDir;
    const QString folder = m_dir->filePath(QStringLiteral("smart"));
    makeSprite(folder + QStringLiteral("/a.png"), QSize(8, 8), Qt::red);
    makeSprite(folder + QStringLiteral("/b.png"), QSize(8, 8), Qt::green);
    makeSprite(folder + QStringLiteral("/deep/c.png"), QSize(8, 8), Qt::blue);
    makeSprite(m_dir->filePath(QStringLiteral("single.png")), QSize(8, 8), Qt::yellow);
    m_settings = new Settings;
    // The order of this list is the order of the top rows: smart is row 0 and single.png row 1.
    // Tests that call item(0) rely on it.
    m_settings->setFileList(GFileNameList(QStringList{folder, m_dir->filePath(QStringLiteral("single.png"))}));
    m_engineTree = new SpriteFileTreeModel;
    m_model = new TreeModel(m_settings);
    sync();
}

void TestSpriteTreeModel::cleanup()
{
    // Reverse order of creation: the model was given the settings, so it goes before them.
    // Deleting the temporary folder last also removes the sprites from disk.
    delete m_model;
    delete m_engineTree;
    delete m_settings;
    delete m_dir;
}

// Brings a change to the rows in two steps: the engine tree takes the settings and loads, then the
// model copies it while the tree is locked. A failing QVERIFY leaves just this function, so the
// calling test still runs on after the failure is recorded.
void TestSpriteTreeModel::sync()
{
    m_engineTree->update(m_settings);
    m_engineTree->load();
    QVERIFY(m_engineTree->tryLock());
    m_model->syncSpriteList(m_engineTree);
    m_engineTree->unlock();
}

void TestSpriteTreeModel::mirrorsTheEngineTree()
{
    QCOMPARE(m_model->rowCount(), 2);
    QStandardItem* folder = m_model->item(0);
    QCOMPARE(folder->text(), QStringLiteral("smart"));
    QCOMPARE(folder->rowCount(), 3); // a.png, b.png and the folder deep
    QVERIFY(!folder->isEditable());

    QStandardItem* a = item(QStringLiteral("a.png"));
    QVERIFY(a);
    QCOMPARE(a->parent(), folder);
    QCOMPARE(a->data(TreeModel::SpriteNameRole).toString(), QStringLiteral("a.png"));
    QCOMPARE(a->data(TreeModel::FilePathRole).toString(), m_dir->filePath(QStringLiteral("smart/a.png")));
    QCOMPARE(a->data(TreeModel::RemovableRole).toBool(), false);   // inside a smart folder
    QCOMPARE(folder->data(TreeModel::RemovableRole).toBool(), true); // an entry of the file list
    QCOMPARE(folder->data(TreeModel::FilePathRole).toString(), m_dir->filePath(QStringLiteral("smart")));
    QVERIFY(item(QStringLiteral("deep/c.png")));
    // The folder part of the sprite name becomes a row of its own, and the sprite hangs below
    // that.
    QCOMPARE(item(QStringLiteral("deep/c.png"))->parent()->text(), QStringLiteral("deep"));
    QCOMPARE(a->foreground().color(), QColor(Qt::black));
    // Asks for a null string, so an empty message that was set would fail here.
    QVERIFY(a->data(TreeModel::ErrorMessageRole).toString().isNull());
    QVERIFY(!a->icon().isNull());
    QVERIFY(!item(QStringLiteral("missing.png")));
}

void TestSpriteTreeModel::keepsRowsAndFollowsProblems()
{
    // A persistent index turns invalid when its row is removed. Together with the item pointer it
    // shows that a sync updates rows in place; rebuilding them would lose the selection and the
    // open folders in a view.
    const QPersistentModelIndex a = item(QStringLiteral("a.png"))->index();
    QStandardItem* row = item(QStringLiteral("a.png"));
    // An entry listed first with the same sprite name makes the folder's a.png a duplicate.
    const QString rival = makeSprite(m_dir->filePath(QStringLiteral("rival/a.png")), QSize(6, 6), Qt::gray);
    // Kept so that the rival can be taken out again further down.
    const QStringList entries = m_settings->fileList().toStringList();
    m_settings->setFileList(GFileNameList(QStringList{rival} + entries));
    sync();

    // From here on the test uses the saved row, because two sprites now carry the name a.png and a
    // lookup could return the other one.
    QVERIFY(a.isValid());
    QCOMPARE(m_model->itemFromIndex(a), row); // the same row, not a new one
    QCOMPARE(row->foreground().color(), QColor(Qt::red));
    QVERIFY(!row->toolTip().isEmpty());
    QCOMPARE(row->data(TreeModel::ErrorMessageRole).toString(), row->toolTip());
    // QIcon has no comparison, so both icons are drawn at 16 pixels and compared as images.
    QCOMPARE(row->icon().pixmap(16).toImage(), QIcon(QStringLiteral(":/resources/error.png")).pixmap(16).toImage());

    // Without the rival the problem is gone, and colour, tool tip and message must go back on the
    // same row.
    m_settings->setFileList(GFileNameList(entries));
    sync();
    QVERIFY(a.isValid());
    QCOMPARE(row->foreground().color(), QColor(Qt::black));
    QCOMPARE(row->toolTip(), QString());
    QVERIFY(row->data(TreeModel::ErrorMessageRole).toString().isNull());

    // A file that cannot be read shows its failure.
    const QString broken = m_dir->filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closing writes the buffered text to disk before sync() reads the file.
    file.close();
    m_settings->addFiles({broken});
    sync();
    QCOMPARE(item(QStringLiteral("broken.png"))->foreground().color(), QColor(Qt::red));
    QVERIFY(item(QStringLiteral("broken.png"))->toolTip().contains(broken));
}

void TestSpriteTreeModel::dropsRemovedSubtrees()
{
    const QPersistentModelIndex single = item(QStringLiteral("single.png"))->index();
    // Just the disk changes here while the file list stays as it was, so the sync has to notice
    // the missing folder by itself. The rows below smart drop from three to two.
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("smart/deep"))).removeRecursively());
    sync();
    QVERIFY(!item(QStringLiteral("deep/c.png")));
    QCOMPARE(m_model->item(0)->rowCount(), 2);

    m_settings->removeFiles({m_dir->filePath(QStringLiteral("smart"))});
    sync();
    QCOMPARE(m_model->rowCount(), 1);
    QVERIFY(!item(QStringLiteral("a.png")));
    // The row has moved from position 1 to 0, and the persistent index has followed it.
    QVERIFY(single.isValid()); // the other entry keeps its row
    QCOMPARE(m_model->item(0)->text(), QStringLiteral("single.png"));
}

void TestSpriteTreeModel::removesOnlyFileListEntries_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("refused");
    const QString folder = QStringLiteral("smart");
    // A sprite whose selected folder is removed goes with it, so it is neither requested nor
    // refused.
    QTest::newRow("folder and a sprite inside") << QStringList{folder, QStringLiteral("a.png")}
                                                << QStringList{folder} << QStringList();
    // Refused sprites are reported by the last part of their name: deep/c.png comes back as c.png.
    QTest::newRow("sprites of a smart folder") << QStringList{QStringLiteral("a.png"), QStringLiteral("deep/c.png")}
                                               << QStringList() << QStringList{QStringLiteral("a.png"), QStringLiteral("c.png")};
    // One refused sprite does not hold back the rest of the selection.
    QTest::newRow("mixed") << QStringList{QStringLiteral("single.png"), QStringLiteral("b.png")}
                           << QStringList{QStringLiteral("single.png")} << QStringList{QStringLiteral("b.png")};
}

void TestSpriteTreeModel::removesOnlyFileListEntries()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, refused);
    QItemSelectionModel selection(m_model);
    for (const QString& name : selected) {
        // The folder is fetched by its position, the other names through the lookup by sprite
        // name.
        QStandardItem* row = name == QLatin1String("smart") ? m_model->item(0) : item(name);
        QVERIFY(row);
        selection.select(row->index(), QItemSelectionModel::Select);
    }
    // A spy records from its creation on, so it has to exist before removeSelection() is called.
    QSignalSpy removals(m_model, &TreeModel::removeFiles);

    QCOMPARE(m_model->removeSelection(&selection), refused);

    QStringList expected;
    // The signal carries full paths, while the table holds names relative to the temporary folder.
    for (const QString& name : removed)
        expected.append(m_dir->filePath(name));
    if (expected.isEmpty()) {
        // With nothing to remove there must be no signal at all, not one with an empty list.
        QCOMPARE(removals.count(), 0);
    } else {
        // All removable entries arrive in a single signal.
        QCOMPARE(removals.count(), 1);
        QCOMPARE(removals.first().first().toStringList(), expected);
    }
}

void TestSpriteTreeModel::dropAddsLocalFilesOnly()
{
    QSignalSpy added(m_model, &TreeModel::addFiles);
    QMimeData data;
    const QString local = m_dir->filePath(QStringLiteral("new.png"));
    // A web address and a local file in one drop: the drop is accepted, but just the local path is
    // passed on. new.png is never written, so the path is handed over without the file existing.
    data.setUrls({QUrl(QStringLiteral("https://example.org/sprite.png")), QUrl::fromLocalFile(local)});

    QVERIFY(m_model->dropMimeData(&data, Qt::CopyAction, 3, 0, m_model->item(0)->index()));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().first().toStringList(), QStringList{local});

    // The same addresses are refused when they are dropped on column 1.
    QVERIFY(!m_model->dropMimeData(&data, Qt::CopyAction, -1, 1, QModelIndex()));
    QMimeData text;
    text.setText(local);
    // A path given as plain text is not a list of addresses and is refused.
    QVERIFY(!m_model->dropMimeData(&text, Qt::CopyAction, -1, 0, QModelIndex()));
    // An ignored drop counts as handled, as Qt models do it, but must add nothing.
    QVERIFY(m_model->dropMimeData(&text, Qt::IgnoreAction, -1, 0, QModelIndex()));
    // Still the one signal of the first drop, so the three calls above added nothing.
    QCOMPARE(added.count(), 1);
    QCOMPARE(m_model->mimeTypes(), QStringList{QStringLiteral("text/uri-list")});
}

ATLASMITH_APP_TEST_MAIN(TestSpriteTreeModel)

#include "tst_spritetreemodel.moc"
