// The sprite source tree: folder scans and names, ignore and rename rules, duplicate
// names, reloading, link loops and the loading signal.
#include "packer/tree/LoadFlashVisitor.h"
#include "packer/PackerConsole.h"
#include "packer/tree/SpriteFileNode.h"
#include "packer/tree/SpriteFileTreeModel.h"
#include "packer/tree/SpriteFlashNode.h"
#include "packer/tree/SpriteFolderNode.h"
#include "packer/tree/SpriteImageNode.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Drives a SpriteFileTreeModel through real files in a temporary folder. Most cases write small
// images with makeImage(), hand the paths to rebuild(), which sets the file list and updates the
// tree, and then check the nodes it returns. The tree step needs only names and paths; pixels and
// load failures appear once a case calls load(). Model, folder, settings and console lines are
// shared members that init() renews, so no case depends on another. A few cases build nodes
// directly, without the model.
class TestSpriteTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void emptyFileList();
    void folderScanNames();
    void ignorePatterns_data();
    void ignorePatterns();
    void renameRules();
    void malformedRenameRule();
    void duplicateNamesWarnBothAndClear();
    void unchangedFilesAreNotReadAgain();
    void failureLastsUntilTheFileLoads();
    void entriesThatGiveNoSprite();
    void linkLoopsEnd();
    void removedFilesArePruned();
    void flashMovieNeedsGuiAndBrokenMovieFails();
    void findChildTakesTheFirstOfAName();
    void storedImageIsArgbWithClearedTransparentPixels_data();
    void storedImageIsArgbWithClearedTransparentPixels();

private:
    QString makeImage(const QString& relativePath, QColor colour = Qt::red, QSize size = QSize(4, 4));
    QList<SpriteImageNode*> rebuild(const QStringList& entries);
    QTemporaryDir* m_dir = nullptr;
    Settings m_settings;
    SpriteFileTreeModel* m_model = nullptr;
    QStringList m_console;
};

void TestSpriteTree::initTestCase()
{
    registerSettingsClasses();
    // Each console text is kept with its level in front, so a message at level 2 is searched for
    // as "2 Adding: ...".
    PackerConsole::install([this](int level, const QString& text) { m_console.append(QString::number(level) + QLatin1Char(' ') + text); });
}

void TestSpriteTree::cleanupTestCase()
{
    delete m_model;
    delete m_dir;
}

// Runs before every test function and every data row. The old model goes before the folder its
// files lie in, and node pointers from an earlier case are dangling from here on.
void TestSpriteTree::init()
{
    delete m_model;
    delete m_dir;
    m_dir = new QTemporaryDir();
    m_model = new SpriteFileTreeModel();
    m_settings.reset();
    m_console.clear();
}

// Writes a PNG whatever the suffix says, so a file called x.psd or notes.txt can be made with real
// image data. Parent folders are created, an existing file is overwritten, and the returned path
// is the one to use in a file list.
QString TestSpriteTree::makeImage(const QString& relativePath, QColor colour, QSize size)
{
    const QString path = m_dir->filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Does not load any image. An Error thrown by the update passes through to the caller, and the
// nodes returned belong to the model.
QList<SpriteImageNode*> TestSpriteTree::rebuild(const QStringList& entries)
{
    m_settings.setFileList(GFileNameList(entries));
    m_model->update(&m_settings);
    return m_model->imageNodes();
}

namespace {

// Opening with ReadWrite creates a missing file, so this also makes empty files. The time is set
// ten seconds ahead because a file rewritten within the same clock tick could otherwise keep its
// old modification time and look unchanged.
void touch(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime))
        qFatal("cannot touch %s", qPrintable(path));
}

// Sorted, so comparisons do not depend on tree order; duplicates stay in. Upper case sorts before
// lower case, which is why "B.PNG" comes before "a.png" in the expected lists.
QStringList names(const QList<SpriteImageNode*>& nodes)
{
    QStringList list;
    for (SpriteImageNode* node : nodes)
        list.append(node->name());
    list.sort();
    return list;
}

} // namespace

void TestSpriteTree::emptyFileList()
{
    QVERIFY(rebuild({}).isEmpty());
    QCOMPARE(m_model->fileKeys(), QString());
    // The spy has to exist before load(). The signal comes later through the event loop, which
    // wait() runs.
    QSignalSpy done(m_model, &SpriteFileTreeModel::loadingDone);
    m_model->load();
    QCOMPARE(done.count(), 0); // never from inside load()
    QVERIFY(done.wait(1000));
    QCOMPARE(done.count(), 1);
}

void TestSpriteTree::folderScanNames()
{
    const QString hero = makeImage(QStringLiteral("art/hero.png"));
    makeImage(QStringLiteral("art/chars/a.png"));
    makeImage(QStringLiteral("art/chars/walk/01.png"));
    // The folder's name is cut at its dot, so this file is also called walk/01.png and collides
    // with the one above.
    makeImage(QStringLiteral("art/chars/walk.old/01.png"));
    QFile::copy(hero, m_dir->filePath(QStringLiteral("art/chars/notes.txt")));
    // Suffixes in any case, and of more than one part.
    QFile::copy(hero, m_dir->filePath(QStringLiteral("art/chars/B.PNG")));
    // Empty files will do, as the scan judges by name. c.pvr.gz is taken for its two-part suffix,
    // while d.gz is left out, just as notes.txt is in spite of its PNG content.
    touch(m_dir->filePath(QStringLiteral("art/chars/c.pvr.gz")));
    touch(m_dir->filePath(QStringLiteral("art/chars/d.gz")));
    const QList<SpriteImageNode*> nodes = rebuild({hero, m_dir->filePath(QStringLiteral("art/chars"))});
    // Names are relative to the listed entry: hero.png was listed itself and has no folder part,
    // and files directly in chars do not carry "chars/".
    QCOMPARE(names(nodes), QStringList({"B.PNG", "a.png", "c.pvr.gz", "hero.png", "walk/01.png", "walk/01.png"}));

    // Top-level nodes follow the order of the file list, hero first and the folder second.
    const QList<SpriteTreeNode*> top = m_model->root()->children();
    QCOMPARE(top.size(), 2);
    QVERIFY(top.at(0)->isInFileList());
    auto* chars = dynamic_cast<SpriteFolderNode*>(top.at(1));
    QVERIFY(chars);
    QCOMPARE(chars->name(), QStringLiteral("/chars"));
    QVERIFY(!chars->isNested());
    // findChild() is asked for the plain "walk", although name() of the same node gives
    // "walk//walk".
    auto* walk = dynamic_cast<SpriteFolderNode*>(chars->findChild(QStringLiteral("walk")));
    QVERIFY(walk && walk->isNested());
    QCOMPARE(walk->name(), QStringLiteral("walk//walk"));
    // Only what the user listed counts as in the file list; a file found by scanning a folder does
    // not.
    QVERIFY(!walk->children().first()->isInFileList());

    // Both walk/01.png carry the duplicate warning; neither is dropped.
    int warned = 0;
    for (SpriteImageNode* node : nodes)
        warned += node->errorMessage() == QLatin1String("Sprite name already in use") ? 1 : 0;
    QCOMPARE(warned, 2);
    QVERIFY(m_console.contains(QStringLiteral("2 Adding: ") + hero));
}

void TestSpriteTree::ignorePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    // Matching is case-sensitive: x.psd goes and x.PSD stays.
    QTest::newRow("extension") << "*.psd" << QStringList({"x.PSD", "y.png"});
    // Patterns are compared with the full path, so a bare file name matches none of these entries.
    QTest::newRow("whole path needed") << "x.psd" << QStringList({"x.PSD", "x.psd", "y.png"});
    // A star also matches slashes, so one pattern covers the temporary folder in front and
    // everything behind "art/".
    QTest::newRow("star crosses folders") << "*/art/*" << QStringList();
    // The question mark stands for exactly one character, here the y of y.png.
    QTest::newRow("question mark") << "*/?.png" << QStringList({"x.PSD", "x.psd"});
    QTest::newRow("set") << "*/[xz].psd" << QStringList({"x.PSD", "y.png"});
}

void TestSpriteTree::ignorePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    makeImage(QStringLiteral("art/x.psd"));
    makeImage(QStringLiteral("art/x.PSD"));
    makeImage(QStringLiteral("art/y.png"));
    m_settings.setIgnoreFileList({pattern});
    QStringList entries;
    // The files are listed one by one, which shows that patterns apply to entries named explicitly
    // and not just to files found in a folder.
    for (const char* name : {"art/x.psd", "art/x.PSD", "art/y.png"})
        entries.append(m_dir->filePath(QString::fromLatin1(name)));
    QCOMPARE(names(rebuild(entries)), expected);
}

void TestSpriteTree::renameRules()
{
    makeImage(QStringLiteral("art/walk/01.png"));
    QCOMPARE(names(rebuild({m_dir->filePath(QStringLiteral("art"))})), QStringList{QStringLiteral("walk/01.png")});
    // Rules apply to nodes that exist already, too.
    m_settings.setReplaceList({QStringLiteral("^walk/=run/"), QStringLiteral("png$="), QStringLiteral("(\\d+)\\.=frame\\1")});
    QCOMPARE(names(rebuild({m_dir->filePath(QStringLiteral("art"))})), QStringList{QStringLiteral("run/frame01")});
    // The log gives the first and the final name, not the steps between them.
    QVERIFY(m_console.contains(QStringLiteral("2 Renamed walk/01.png => run/frame01")));

    // The rule has its one equals sign and so splits properly, but the left part "([a-z" is no
    // valid regular expression. The message must name that pattern so that the user can find the
    // rule.
    m_settings.setReplaceList({QStringLiteral("([a-z=run/")});
    try {
        rebuild({m_dir->filePath(QStringLiteral("art"))});
        QFAIL("expected Error 36");
    } catch (const Error& error) {
        QCOMPARE(error.code, 36);
        QVERIFY(error.message.contains(QLatin1String("([a-z")));
    }
}

void TestSpriteTree::malformedRenameRule()
{
    const QString file = makeImage(QStringLiteral("a.png"));
    // A rule needs exactly one equals sign; the first of these has two and the second has none.
    for (const QString& rule : {QStringLiteral("a=b=c"), QStringLiteral("nothing")}) {
        m_settings.setReplaceList({rule});
        try {
            rebuild({file});
            QFAIL("expected Error 36");
        } catch (const Error& error) {
            QCOMPARE(error.code, 36);
            QCOMPARE(error.message, QStringLiteral("Format for replacement: <regexp>=<string>"));
        }
        // The update was left by an exception. If it had kept the model locked, this would fail,
        // and so would later work on the model. The unlock() restores the state for the next
        // round.
        QVERIFY(m_model->tryLock());
        m_model->unlock();
    }
    m_settings.setIgnoreFileList({QStringLiteral("*")});
    QVERIFY(rebuild({file}).isEmpty()); // every file ignored: the rule is never read
}

void TestSpriteTree::duplicateNamesWarnBothAndClear()
{
    const QString first = makeImage(QStringLiteral("one/s.png"));
    const QString second = makeImage(QStringLiteral("two/s.png"));
    // Both files are called s.png relative to their own folder, so the names clash although the
    // paths differ.
    QList<SpriteImageNode*> nodes = rebuild({m_dir->filePath(QStringLiteral("one")), m_dir->filePath(QStringLiteral("two"))});
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes.at(0)->errorClass(), SpriteTreeNode::Warning);
    QCOMPARE(nodes.at(1)->errorClass(), SpriteTreeNode::Warning);

    // With the second folder gone the name is unique again, and the update has to take the old
    // warning off the node that remains.
    nodes = rebuild({m_dir->filePath(QStringLiteral("one"))});
    QCOMPARE(nodes.size(), 1);
    QCOMPARE(nodes.first()->errorClass(), SpriteTreeNode::None);
    Q_UNUSED(first);
    Q_UNUSED(second);
}

void TestSpriteTree::unchangedFilesAreNotReadAgain()
{
    const QString path = makeImage(QStringLiteral("a.png"));
    const QList<SpriteImageNode*> nodes = rebuild({path});
    m_model->load();
    QVERIFY(nodes.first()->isChanged());
    QCOMPARE(nodes.first()->image().size(), QSize(4, 4));
    // The flag is cleared by hand; left set from the first load, it could not show whether the
    // second load read the file again.
    nodes.first()->setChanged(false);
    m_model->load();
    QVERIFY(!nodes.first()->isChanged());

    // Same path and same size, so just the modification time and the colour tell the new image
    // from the old.
    makeImage(QStringLiteral("a.png"), Qt::blue, QSize(4, 4));
    touch(path);
    m_model->load();
    QVERIFY(nodes.first()->isChanged());
    QCOMPARE(QColor(nodes.first()->image().image().pixel(0, 0)), QColor(Qt::blue));
}

void TestSpriteTree::failureLastsUntilTheFileLoads()
{
    const QString path = m_dir->filePath(QStringLiteral("broken.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The suffix lets the file into the tree, and the content then makes the load fail with the
    // decoder's reason in the message.
    file.write("not a png");
    file.close();
    QList<SpriteImageNode*> nodes = rebuild({path});
    m_model->load();
    QCOMPARE(nodes.first()->errorMessage(), QStringLiteral("Failed to load image: %1 (not a PNG file)").arg(path));
    QVERIFY(nodes.first()->image().isNull());

    // A duplicate name does not overwrite the failure.
    makeImage(QStringLiteral("other/broken.png"));
    // Both nodes are now called broken.png. The first keeps its Failure, as that outranks the
    // duplicate warning, and the second gets the Warning.
    nodes = rebuild({path, m_dir->filePath(QStringLiteral("other"))});
    QCOMPARE(nodes.first()->errorClass(), SpriteTreeNode::Failure);
    QCOMPARE(nodes.last()->errorClass(), SpriteTreeNode::Warning);

    // Once the file is repaired its node loads it and is no failure any more.
    makeImage(QStringLiteral("broken.png"));
    touch(path);
    // There is no rebuild here, so load() alone must clear the failure. The node ends with no
    // error even though other/broken.png still shares its name.
    m_model->load();
    QVERIFY(!nodes.first()->image().isNull());
    QCOMPARE(nodes.first()->errorClass(), SpriteTreeNode::None);
    QVERIFY(nodes.first()->errorMessage().isEmpty());
}

void TestSpriteTree::entriesThatGiveNoSprite()
{
    const QString good = makeImage(QStringLiteral("good.png"));
    const QString missingFile = m_dir->filePath(QStringLiteral("missing.png"));
    const QString missingFolder = m_dir->filePath(QStringLiteral("missing-folder"));
    const QString emptyFolder = m_dir->filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(emptyFolder));
    const QList<SpriteImageNode*> nodes = rebuild({good, missingFile, missingFolder, emptyFolder});
    m_model->load();
    // A path that does not exist is a sprite that fails to load, never a silent omission.
    QStringList errors;
    for (const SpriteImageNode* node : nodes)
        errors.append(node->errorMessage());
    // The empty text of the good sprite sorts first, and "missing-folder" comes before
    // "missing.png" because '-' sorts before '.'.
    errors.sort();
    QCOMPARE(errors, QStringList({QString(), QStringLiteral("Failed to load image: %1 (no such file)").arg(missingFolder),
                                  QStringLiteral("Failed to load image: %1 (no such file)").arg(missingFile)}));
    // Given in file list order. The empty folder has to be reported here because it has no image
    // node that could carry an error.
    QCOMPARE(m_model->entriesWithoutImages(), QStringList({missingFile, missingFolder, emptyFolder}));
}

void TestSpriteTree::linkLoopsEnd()
{
    makeImage(QStringLiteral("loop/a.png"));
    QDir().mkpath(m_dir->filePath(QStringLiteral("loop/sub")));
    // The link is the second argument and its target the first: loop/sub/back leads up to loop,
    // and loop/self leads to loop/sub, so following them goes round in a circle.
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("loop")), m_dir->filePath(QStringLiteral("loop/sub/back"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("loop/sub")), m_dir->filePath(QStringLiteral("loop/self"))));
    const QList<SpriteImageNode*> nodes = rebuild({m_dir->filePath(QStringLiteral("loop"))});
    QVERIFY(names(nodes).contains(QStringLiteral("a.png")));
    // An upper bound rather than an exact count, since a.png may be reached through a link as
    // well; what matters is that the scan ends and does not pile up copies.
    QVERIFY(nodes.size() <= 3);
}

void TestSpriteTree::removedFilesArePruned()
{
    makeImage(QStringLiteral("f/a.png"));
    const QString b = makeImage(QStringLiteral("f/b.png"));
    QCOMPARE(rebuild({m_dir->filePath(QStringLiteral("f"))}).size(), 2);
    QFile::remove(b);
    // The rebuild takes the node of the deleted file out of the tree, but its memory stays until
    // the next load().
    QCOMPARE(names(rebuild({m_dir->filePath(QStringLiteral("f"))})), QStringList{QStringLiteral("a.png")});
    m_model->load(); // frees what was unlinked
    makeImage(QStringLiteral("f/c.png"));
    QCOMPARE(names(rebuild({m_dir->filePath(QStringLiteral("f"))})), QStringList({"a.png", "c.png"}));
}

void TestSpriteTree::flashMovieNeedsGuiAndBrokenMovieFails()
{
    // The upper-case suffix must still be recognised as a movie.
    const QString movie = m_dir->filePath(QStringLiteral("anim.SWF"));
    QFile file(movie);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Just the three signature letters of a Flash file with no header behind them, so it cannot be
    // read as a movie.
    file.write("FWS");
    file.close();
    // Without a GUI application object a movie is refused.
    try {
        rebuild({movie});
        QFAIL("expected Error 36");
    } catch (const Error& error) {
        QCOMPARE(error.code, 36);
        QCOMPARE(error.message, QStringLiteral("When using Flash importer from command line you must specify --enable-swf-import"));
    }
    // A movie that is no Flash file fails and gives no sprite.
    SpriteFlashNode node(QStringLiteral("anim.SWF"), QStringLiteral("anim.SWF"), FileData(movie));
    node.resizeFrames(3);
    // Frames are numbered from zero with four digits, so the third is 0002. They are there to show
    // that a failed load removes them.
    QCOMPARE(node.children().at(2)->name(), QStringLiteral("anim.SWF/0002"));
    LoadFlashVisitor visitor;
    node.accept(&visitor);
    QCOMPARE(node.childCount(), 0);
    QCOMPARE(node.errorClass(), SpriteTreeNode::Failure);
    QCOMPARE(node.errorMessage(), QStringLiteral("%1 is not a flash file").arg(movie));
    QVERIFY(!visitor.hasPending());
}

void TestSpriteTree::findChildTakesTheFirstOfAName()
{
    SpriteFolderNode folder(QStringLiteral("f"), QStringLiteral("f"), FileData(), QString(), false);
    // Name and display name differ on purpose: searching for "a" must find the node made with
    // "a.png" and "a", so the lookup goes by the second.
    const auto leaf = [](const QString& displayName) {
        return new SpriteImageNode(displayName + QStringLiteral(".png"), displayName, FileData());
    };
    SpriteTreeNode* first = leaf(QStringLiteral("a"));
    SpriteTreeNode* second = leaf(QStringLiteral("a"));
    folder.appendChild(first);
    // Searching before the second "a" is added makes sure that a later append does not displace
    // the node already found.
    QCOMPARE(folder.findChild(QStringLiteral("a")), first);
    folder.appendChild(second);
    folder.appendChild(leaf(QStringLiteral("b")));
    QCOMPARE(folder.findChild(QStringLiteral("a")), first);
    QVERIFY(folder.findChild(QStringLiteral("b")));
    QCOMPARE(folder.findChild(QStringLiteral("c")), nullptr);

    // Removing only unlinks the child; the caller then owns it and has to delete it. The next node
    // of that name must take its place, or the lookup would return a deleted node.
    folder.removeChild(first);
    delete first;
    QCOMPARE(folder.findChild(QStringLiteral("a")), second);
    SpriteTreeNode* late = leaf(QStringLiteral("c"));
    // "c" was searched for in vain above, so an earlier miss must not hide a child added later.
    folder.appendChild(late);
    QCOMPARE(folder.findChild(QStringLiteral("c")), late);
}

void TestSpriteTree::storedImageIsArgbWithClearedTransparentPixels_data()
{
    QTest::addColumn<QImage>("image");
    // The value expected at pixel (1, 0), the one that is transparent in some of the rows.
    QTest::addColumn<QRgb>("expectedClear");

    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 255));
    argb.setPixel(1, 0, qRgba(200, 100, 50, 0)); // invisible, but with colour
    argb.setPixel(2, 1, qRgba(0, 0, 0, 0));
    QTest::newRow("argb") << argb << QRgb(0);

    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    QTest::newRow("opaque rgb") << rgb << qRgb(10, 20, 30);
    // A buffer of the caller's, as decoders hand theirs over, with no alpha in its top bytes.
    static uchar pixels[3 * 2 * 4];
    // 0x000a141e is red 10, green 20, blue 30 with a top byte of 0. Taken as ARGB it would look
    // fully transparent and be cleared, yet an RGB32 image is opaque and must be stored with alpha
    // 255.
    for (int i = 0; i < 6; ++i)
        qToUnaligned<quint32>(0x000a141eu, pixels + 4 * i);
    QTest::newRow("opaque rgb in a buffer of its own") << QImage(pixels, 3, 2, 12, QImage::Format_RGB32)
                                                       << qRgb(10, 20, 30);

    QImage indexed(3, 2, QImage::Format_Indexed8);
    // Entry 0 is opaque and entry 1 transparent but grey; only pixel (1, 0) uses entry 1, and it
    // must be stored as plain 0.
    indexed.setColorTable({qRgba(10, 20, 30, 255), qRgba(90, 90, 90, 0)});
    indexed.fill(0);
    indexed.setPixel(1, 0, 1);
    QTest::newRow("palette with a clear entry") << indexed << QRgb(0);
}

void TestSpriteTree::storedImageIsArgbWithClearedTransparentPixels()
{
    QFETCH(QImage, image);
    QFETCH(QRgb, expectedClear);
    // A deep copy with pixels of its own; a plain assignment would share them, and a write into
    // the caller's buffer would then go unnoticed.
    const QImage before = image.copy();
    SpriteImageNode node(QStringLiteral("a"), QStringLiteral("a"), FileData());
    node.setImage(image);

    const QImage stored = node.image().image();
    QCOMPARE(stored.format(), QImage::Format_ARGB32);
    QCOMPARE(stored.size(), image.size());
    QCOMPARE(stored.pixel(1, 0), expectedClear);
    QCOMPARE(stored.pixel(0, 0), qRgba(10, 20, 30, 255));
    QCOMPARE(image, before); // the caller's image is left as it was
}

// Starts without a GUI application object, which the refusal of the Flash movie relies on.
QTEST_GUILESS_MAIN(TestSpriteTree)
#include "tst_spritetree.moc"
