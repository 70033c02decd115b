// Result types: sharing, texture bookkeeping, names, frames, ranking, file identity.
#include "packer/results/PackedResult.h"
#include "TestSprites.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Checks the value types that carry a packing result: PackedSprite, the PackedTexture that holds
// sprites, the PackedResult that holds textures and left-out sprites, and the FileData that
// identifies a source file. They are handles: a plain copy shares its record, so a change through
// one copy is seen through the others, and deepCopy() is the way to get an independent result.
// Most tests build small objects by hand with no search involved, so the expected numbers follow
// directly from the values set.
class TestPackingResults : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndSharing();
    void textureCountsAliasesOnce();
    void trimmedNames_data();
    void trimmedNames();
    void rotatedFrames();
    void ranking_data();
    void ranking();
    void freeArea();
    void deepCopyIsIndependent();
    void completingFromSprite();
    void scaledFrom();
    void fileIdentity();
};

void TestPackingResults::defaultsAndSharing()
{
    PackedSprite sprite;
    QCOMPARE(sprite.position(), QPoint(-1, -1));
    QVERIFY(!sprite.hasPosition());
    QCOMPARE(sprite.index(), -1);
    QCOMPARE(sprite.size(), QSize(-1, -1));
    // -1 stands for a file that hasn't been read yet, to keep it apart from an empty one of size
    // 0.
    QCOMPARE(sprite.fileData().fileSize(), qint64(-1));

    PackedSprite copy = sprite;
    // Set through the copy but read through the original, which shows the shared record. A sprite
    // counts as placed only when neither coordinate is negative, so (5, -1) is not a position and
    // (5, 0) is.
    copy.setPosition(5, -1);
    QCOMPARE(sprite.position(), QPoint(5, -1));
    QVERIFY(!sprite.hasPosition());
    copy.setPosition(QPoint(5, 0));
    QVERIFY(sprite.hasPosition());
}

// An alias lies on the same pixels as its sprite. It appears in allSprites() and byIndex(), but
// adds nothing to the used area, 10 x 20 = 200 with two aliases, nor to the number of rotated
// sprites.
void TestPackingResults::textureCountsAliasesOnce()
{
    PackedTexture texture(2, 2);
    PackedSprite sprite(QStringLiteral("a"), 1);
    sprite.setLayoutSize(QSize(10, 20));
    sprite.setRotated(true);
    sprite.addAlias(PackedSprite(QStringLiteral("b"), 2));
    sprite.addAlias(PackedSprite(QStringLiteral("c"), 3));
    texture.addSprite(sprite);
    QCOMPARE(texture.sprites().size(), 1);
    QCOMPARE(texture.allSprites().size(), 3);
    QCOMPARE(texture.byIndex().size(), 3);
    // Nobody marked this sprite as an alias; addAlias() does it.
    QVERIFY(texture.byIndex().value(3).isAlias());
    QCOMPARE(texture.usedArea(), qint64(200));
    QCOMPARE(texture.rotatedCount(), 1);
}

// Known extensions are removed whatever their case, and just one of them at the end. A ".swf"
// before a slash goes as well, so that frames of an animation get a clean folder name. An unknown
// extension is part of the name and stays.
void TestPackingResults::trimmedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("upper-case png") << "hero.PNG" << "hero";
    QTest::newRow("flash frame") << "anim.swf/0001.png" << "anim/0001";
    QTest::newRow("pvr.ccz") << "a.pvr.ccz" << "a";
    QTest::newRow("any character for the dot") << "a.pvrXccz" << "a";
    QTest::newRow("one extension only") << "a.png.bmp" << "a.png";
    QTest::newRow("tiff") << "tiles/grass.tiff" << "tiles/grass";
    QTest::newRow("unknown extension") << "a.jpeg" << "a.jpeg";
}

void TestPackingResults::trimmedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, trimmed);
    QCOMPARE(PackedSprite(name, 0).trimmedName(), trimmed);
}

// Shows which sizes follow the rotation. frame() keeps the 10 x 20 of the unturned image, while
// rotatedFrame(), uvRect() and image() describe the sprite as it lies in the texture, 20 x 10.
void TestPackingResults::rotatedFrames()
{
    PackedSprite sprite(QStringLiteral("r"), 0);
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // One blue pixel in the top left corner of a red image; where it ends up tells the direction
    // of the turn, which the size alone would not.
    image.setPixel(0, 0, qRgba(0, 0, 255, 255));
    sprite.setImage(GCachedImage(image), 0);
    QCOMPARE(sprite.packedSize(), QSize(10, 20));
    sprite.setPosition(4, 6);
    sprite.setRotated(true);
    sprite.setTextureSize(QSize(64, 32));

    QCOMPARE(sprite.frame(), QRect(4, 6, 10, 20));
    QCOMPARE(sprite.rotatedFrame(), QRect(4, 6, 20, 10));
    const QRectF uv = sprite.uvRect();
    // The rotated frame divided by the texture size: 4 / 64 and 6 / 32 for the corner, 20 / 64 and
    // 10 / 32 for the extent.
    QCOMPARE(uv, QRectF(4 / 64.0, 6 / 32.0, 20 / 64.0, 10 / 32.0));

    const QImage turned = sprite.image();
    QCOMPARE(turned.size(), QSize(20, 10));
    QCOMPARE(turned.pixel(19, 0), qRgba(0, 0, 255, 255)); // clockwise: (0,0) goes to (H-1, 0)
    // The same image with direction 1; the rotated flag set above still applies.
    sprite.setImage(GCachedImage(image), 1);
    QCOMPARE(sprite.image().pixel(0, 9), qRgba(0, 0, 255, 255)); // counter-clockwise: to (0, W-1)
}

// The criteria apply in order: fewer sprites left out, then smaller area, then fewer rotated
// sprites. Each row lets the winner lose on the next criterion or ties the earlier ones: 4096
// pixels with everything packed beat 16 pixels with one sprite missing. For equal results neither
// is better.
void TestPackingResults::ranking_data()
{
    QTest::addColumn<int>("notPackedA");
    QTest::addColumn<int>("areaA");
    QTest::addColumn<int>("rotatedA");
    QTest::addColumn<int>("notPackedB");
    QTest::addColumn<int>("areaB");
    QTest::addColumn<int>("rotatedB");
    QTest::addColumn<bool>("aBetter");
    QTest::addColumn<bool>("bBetter");
    // area 0 with notPacked -1 means an empty result
    QTest::newRow("both empty") << -1 << 0 << 0 << -1 << 0 << 0 << false << false;
    QTest::newRow("empty loses") << 0 << 64 << 0 << -1 << 0 << 0 << true << false;
    QTest::newRow("fewer left out wins over area") << 0 << 4096 << 0 << 1 << 16 << 0 << true << false;
    QTest::newRow("smaller area") << 0 << 16 << 1 << 0 << 64 << 0 << true << false;
    QTest::newRow("fewer rotated") << 0 << 64 << 0 << 0 << 64 << 1 << true << false;
    QTest::newRow("equal") << 0 << 64 << 1 << 0 << 64 << 1 << false << false;
}

namespace {

// Builds a result with just the three properties that ranking looks at. The texture is one pixel
// high, so its width is its area. A negative count returns the default result, without any
// texture.
PackedResult rankedResult(int notPacked, int area, int rotated)
{
    PackedResult result;
    if (notPacked < 0)
        return result;
    PackedTexture texture;
    texture.setSize(QSize(area, 1));
    for (int i = 0; i < rotated; ++i) {
        PackedSprite sprite(QStringLiteral("r%1").arg(i), i);
        sprite.setRotated(true);
        texture.addSprite(sprite);
    }
    result.addTexture(texture);
    QList<PackedSprite> left;
    for (int i = 0; i < notPacked; ++i)
        left.append(PackedSprite(QStringLiteral("n%1").arg(i), 100 + i));
    result.setNotPacked(left);
    return result;
}

} // namespace

void TestPackingResults::ranking()
{
    QFETCH(int, notPackedA);
    QFETCH(int, areaA);
    QFETCH(int, rotatedA);
    QFETCH(int, notPackedB);
    QFETCH(int, areaB);
    QFETCH(int, rotatedB);
    QFETCH(bool, aBetter);
    QFETCH(bool, bBetter);
    const PackedResult a = rankedResult(notPackedA, areaA, rotatedA);
    const PackedResult b = rankedResult(notPackedB, areaB, rotatedB);
    // Asked in both directions, because a comparison that is true both ways for equal results
    // would make the choice depend on their order.
    QCOMPARE(a.isBetterThan(b), aBetter);
    QCOMPARE(b.isBetterThan(a), bBetter);
}

void TestPackingResults::freeArea()
{
    PackedTexture texture(2, 2);
    texture.setSize(QSize(64, 64));
    // 62 x 62: the paddings given to the constructor take two pixels off each side of the 64 x 64
    // texture, even while it holds no sprites.
    QCOMPARE(texture.freeArea(), qint64(3844));
    PackedResult result;
    result.addTexture(texture);
    QCOMPARE(result.totalArea(), quint64(4096));
    QCOMPARE(result.freeAreaRatio(), float(3844.0 / 4096.0));
    // A result without textures has no area to divide by and has to give 0.
    QCOMPARE(PackedResult().freeAreaRatio(), 0.0f);
}

void TestPackingResults::deepCopyIsIndependent()
{
    PackedResult result;
    PackedTexture texture(0, 0);
    PackedSprite sprite(QStringLiteral("a"), 7);
    sprite.addAlias(PackedSprite(QStringLiteral("b"), 8));
    texture.addSprite(sprite);
    result.addTexture(texture);
    result.setNotPacked({PackedSprite(QStringLiteral("c"), 9)});

    const PackedResult copy = result.deepCopy();
    QVERIFY(!copy.sharesRecordWith(result));
    PackedSprite copied = copy.textures().first().sprites().first();
    // Writes to the copy on three levels: a placed sprite, its alias and a left-out sprite. Had
    // deepCopy() kept sharing any of them, the change would show in the originals checked below.
    copied.setPosition(3, 3);
    copied.aliases().first().setPosition(4, 4);
    copy.notPacked().first().setRotated(true);
    QVERIFY(!sprite.hasPosition());
    QVERIFY(!sprite.aliases().first().hasPosition());
    QVERIFY(!result.notPacked().first().isRotated());
    // Placed sprite 7, alias 8 and left-out sprite 9 are all found by index.
    QCOMPARE(copy.spritesByIndex().keys().size(), 3);
    QVERIFY(copy.spritesByIndex().value(8).isAlias());

    // Handles may be copied and released on several threads at once.
    QVector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda holds the result by value, so each thread starts from a handle of its own to
        // the same record. Copying and dropping handles in a loop puts load on the reference
        // counts; a wrong count would free the record too early or never.
        threads.append(QThread::create([copy] {
            for (int i = 0; i < 20000; ++i) {
                PackedResult local = copy;
                PackedSprite s = local.textures().first().sprites().first();
                Q_UNUSED(s);
            }
        }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        // A QThread must not be destroyed while it is still running, hence the wait before the
        // delete.
        thread->wait();
        delete thread;
    }
}

// A sprite from the search knows little more than name and serial; setFromSprite() fills in the
// rest. The layout size includes the padding of 2, so 12 x 8 becomes 14 x 10, while the packed
// size stays without it.
void TestPackingResults::completingFromSprite()
{
    const Sprite sprite = makeSprite(QStringLiteral("hero.png"), 12, 8, 2);
    PackedSprite placed(sprite.name(), sprite.serial());
    placed.setFromSprite(sprite, 1);
    QCOMPARE(placed.packedSize(), QSize(12, 8));
    QCOMPARE(placed.layoutSize(), QSize(14, 10));
    QCOMPARE(placed.size(), QSize(12, 8));
    QCOMPARE(placed.rotationDirection(), 1);
    QVERIFY(!placed.cachedImage().isNull());
    QCOMPARE(placed.absoluteFileName(), QStringLiteral("/sprites/hero.png"));

    PackedSprite alias(QStringLiteral("copy.png"), 99);
    // The temporary sprite is gone after this line, but the alias mark it made stays in the record
    // that `alias` refers to. It must be set before setFromSprite(), which gives an alias the
    // sizes but neither the image nor the rotation direction.
    PackedSprite(QStringLiteral("x"), 0).addAlias(alias);
    alias.setFromSprite(sprite, 1);
    QVERIFY(alias.cachedImage().isNull());
    QCOMPARE(alias.packedSize(), QSize(12, 8));
    QCOMPARE(alias.rotationDirection(), 0);
}

void TestPackingResults::scaledFrom()
{
    PackedSprite base(QStringLiteral("b"), 1);
    QImage image(21, 11, QImage::Format_ARGB32);
    image.fill(0);
    base.setImage(GCachedImage(image), 0);
    base.setPosition(5, 3);
    base.setLayoutSize(QSize(23, 13));
    base.setRotated(true);
    PackedSprite half(QStringLiteral("other"), 2);
    half.setScaledFrom(base, 0.5);
    // Halves are rounded up: 21 x 11 scales to 10.5 x 5.5 and becomes 11 x 6. In the same way the
    // position (5, 3) becomes (3, 2) and the layout size 23 x 13 becomes 12 x 7.
    QCOMPARE(half.packedSize(), QSize(11, 6));
    QCOMPARE(half.position(), QPoint(3, 2));
    QCOMPARE(half.layoutSize(), QSize(12, 7));
    QCOMPARE(half.name(), QStringLiteral("b"));
    QVERIFY(half.isRotated());
    // Name and rotation come from the base sprite, the index does not: the scaled sprite keeps the
    // one it was made with.
    QCOMPARE(half.index(), 2);
}

void TestPackingResults::fileIdentity()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sprite.png"));
    FileData data(path);
    // The key joins path, size, modification time and creation time. Before the first update() the
    // size is -1 and both times are blank.
    QCOMPARE(data.key(), path + QStringLiteral("|-1||"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1234");
    file.close();
    // update() returns whether anything differs from what the record held, so a second call right
    // after the first gives false.
    QVERIFY(data.update());
    QVERIFY(!data.update());
    QCOMPARE(data.fileSize(), qint64(4));
    const QFileInfo info(path);
    QCOMPARE(data.lastModified(), info.lastModified());
    // Not every file system stores a birth time; the time of the last metadata change takes its
    // place there.
    QCOMPARE(data.created(), info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime());
    QCOMPARE(data.key(), QStringLiteral("%1|4|%2|%3").arg(path).arg(info.lastModified().toMSecsSinceEpoch()).arg(data.created().toMSecsSinceEpoch()));
    // The new content is again four bytes long, so the size can't give the change away and the
    // modification time has to.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("5678");
    // Written out before the time is set, as a later write would replace that time with the
    // current one. Moving it by five seconds keeps the test independent of the clock's resolution.
    file.flush();
    QVERIFY(file.setFileTime(data.lastModified().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    FileData shared = data;
    // Updates through one handle and reads through the other: both refer to the same file record.
    QVERIFY(shared.update());
    QCOMPARE(data.lastModified(), shared.lastModified());

    // A missing file reads like a new record, yet its first update must still report a
    // change, so that its node loads (and fails) instead of being skipped.
    FileData missing(dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(missing.update());
    QVERIFY(!missing.update());
    QCOMPARE(missing.fileSize(), qint64(-1));
}

QTEST_GUILESS_MAIN(TestPackingResults)
#include "tst_packingresults.moc"
