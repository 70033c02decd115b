// The packing engine between jobs: sprite synchronisation, aliases, packing, and
// problems reported once.
#include "packer/PackerCore.h"
#include "settings/DataFormatCatalog.h"
#include "settings/Settings.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Knows cocos2d alone. The direction is filled in before the name is checked, so a caller has to
// go by the return value and not by the capabilities.
class Formats : public DataFormatCatalog
{
public:
    bool find(const QString& name, DataFormatCapabilities* capabilities) const override
    {
        capabilities->rotationDirection = 1;
        return name == QLatin1String("cocos2d");
    }
    QStringList ids() const override { return {QStringLiteral("cocos2d")}; }
};

} // namespace

// The tests share one settings object and one temporary folder, while each makes its own
// PackerCore. For that reason each test keeps its images in a subfolder of its own, and one that
// switches aliases, padding or extrusion sets them again at its end. The PackerCore is driven step
// by step through runJob(); pack() is called separately, by the tests that need a result.
class TestPackerCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aliasesGoToTheFirstName();
    void failedImageIsNeitherLaidOutNorAlias();
    void sameNamesArePackedAsTheirOwnSprites();
    void problemsAreReportedOncePerChange();
    void unchangedFileListIsNotRescanned();
    void spritesAreProcessedOnlyWhenNeeded();

private:
    QString image(const QString& name, QColor colour, QSize size = QSize(8, 8));
    void runJob(PackerCore& core);
    // Deleted with its contents when the test object goes away.
    QTemporaryDir m_dir;
    Formats m_formats;
    // Passed to the core by pointer. Edits made here are seen by the core at its next step,
    // without another setSettings().
    Settings m_settings;
};

void TestPackerCore::initTestCase()
{
    registerSettingsClasses();
    DataFormatCatalog::install(&m_formats);
    // No trimming, so that a sprite's packed size is the size of the image written by image().
    m_settings.globalSpriteSettings()->setTrimMode(SpriteSettings::None);
}

// Writes a PNG of one colour and returns its path. The folders are made first, because
// QImage::save() does not create them. Equal colour and size give equal pixels, which is how the
// tests make aliases.
QString TestPackerCore::image(const QString& name, QColor colour, QSize size)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.save(path, "PNG");
    return path;
}

// Takes the core through one job up to, but not including, the packing. The order matters: the
// files are checked before the model loads them, sprites are synchronised from what was loaded,
// and aliases are collected among those sprites, which settles layoutSprites(). Calling it again
// with the same core stands for the next job.
void TestPackerCore::runJob(PackerCore& core)
{
    core.setSettings(&m_settings);
    core.checkFiles(false);
    core.model()->load();
    core.syncSprites();
    core.collectAliases();
}

void TestPackerCore::aliasesGoToTheFirstName()
{
    // b.png is listed before a.png on purpose: the sprite that keeps its place is the first by
    // name, not the first in the list. Three red images become one sprite with two aliases, and
    // the green one stays alone, hence two layout sprites.
    m_settings.setFileList(GFileNameList(QStringList{image(QStringLiteral("al/b.png"), Qt::red), image(QStringLiteral("al/a.png"), Qt::red),
                                                     image(QStringLiteral("al/c.png"), Qt::red), image(QStringLiteral("al/d.png"), Qt::green)}));
    PackerCore core;
    runJob(core);
    QCOMPARE(core.layoutSprites().size(), 2);
    const Sprite first = core.layoutSprites().first();
    QCOMPARE(first.name(), QStringLiteral("a.png"));
    QCOMPARE(first.aliases().size(), 2);
    QCOMPARE(first.aliases().at(0).name(), QStringLiteral("b.png"));
    QCOMPARE(first.aliases().at(1).name(), QStringLiteral("c.png"));

    const PackedResult result = core.pack(nullptr, 1);
    QVERIFY(result.allPacked());
    // allSprites() counts aliases as well: a.png with its two, and d.png. Aliases were never laid
    // out, so the loop checks that they took over position, size and texture size.
    const QList<PackedSprite> all = result.textures().first().allSprites();
    QCOMPARE(all.size(), 4);
    for (const PackedSprite& sprite : all) {
        QVERIFY(sprite.hasPosition());
        QCOMPARE(sprite.packedSize(), QSize(8, 8));
        QCOMPARE(sprite.textureSize(), result.textures().first().size());
    }

    m_settings.setAutoAliasEnabled(false);
    // Collecting again is enough to apply the switch; the files need no new scan and the sprites
    // no new processing.
    core.collectAliases();
    QCOMPARE(core.layoutSprites().size(), 4);
    m_settings.setAutoAliasEnabled(true);
}

// A file with a PNG name but other content stays in sprites(), yet is kept out of the layout. It
// also must not turn up as "not packed", since allPacked() holds, and its failure is reported
// once.
void TestPackerCore::failedImageIsNeitherLaidOutNorAlias()
{
    const QString broken = m_dir.filePath(QStringLiteral("bad/broken.png"));
    QDir().mkpath(QFileInfo(broken).absolutePath());
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nope");
    // Closed before the job starts, so that the bytes are on disk when the core reads the file.
    file.close();
    m_settings.setFileList(GFileNameList(QStringList{broken, image(QStringLiteral("bad/ok.png"), Qt::blue)}));
    PackerCore core;
    QSignalSpy errors(&core, &PackerCore::error);
    runJob(core);
    QCOMPARE(core.sprites().size(), 2);
    QCOMPARE(core.layoutSprites().size(), 1);
    const PackedResult result = core.pack(nullptr, 1);
    QVERIFY(result.allPacked());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("broken.png: Failed to load image: %1 (not a PNG file)").arg(broken));
}

void TestPackerCore::sameNamesArePackedAsTheirOwnSprites()
{
    // Two folders each hold s.png: two sprites with one name, different pixels and sizes.
    m_settings.setFileList(GFileNameList(QStringList{m_dir.filePath(QStringLiteral("dup/one")), m_dir.filePath(QStringLiteral("dup/two"))}));
    image(QStringLiteral("dup/one/s.png"), Qt::red, QSize(8, 8));
    image(QStringLiteral("dup/two/s.png"), Qt::green, QSize(16, 4));
    PackerCore core;
    QSignalSpy errors(&core, &PackerCore::error);
    runJob(core);
    QCOMPARE(core.layoutSprites().size(), 2);
    // The shared name is reported, but it doesn't keep either sprite out of the layout.
    QCOMPARE(errors.count(), 2);
    const PackedResult result = core.pack(nullptr, 1);
    const QList<PackedSprite> placed = result.textures().first().sprites();
    QCOMPARE(placed.size(), 2);
    for (const PackedSprite& sprite : placed) {
        // The name can't tell the two apart, so the placed sprite is traced to its source by
        // index(), which holds the serial number.
        const Sprite source = core.spritesBySerial().value(sprite.index());
        QCOMPARE(sprite.packedSize(), source.processedSize());
        QCOMPARE(sprite.absoluteFileName(), source.fileData().absoluteFileName());
    }
    // 8 x 8 and 16 x 4 cover the same area but differ in shape, so this fails if one sprite's data
    // was used for both.
    QVERIFY(placed.at(0).packedSize() != placed.at(1).packedSize());
}

void TestPackerCore::problemsAreReportedOncePerChange()
{
    m_settings.setFileList(GFileNameList(QStringList{m_dir.filePath(QStringLiteral("rep/one")), m_dir.filePath(QStringLiteral("rep/two"))}));
    image(QStringLiteral("rep/one/s.png"), Qt::red);
    image(QStringLiteral("rep/two/s.png"), Qt::green);
    PackerCore core;
    QSignalSpy errors(&core, &PackerCore::error);
    runJob(core);
    QCOMPARE(errors.count(), 2);
    // Two more jobs with nothing changed must not repeat the two errors of the first.
    runJob(core);
    runJob(core);
    QCOMPARE(errors.count(), 2);
}

// Each scan sends one activity signal. A second check of the same list sends none, and passing
// true forces a scan although nothing changed.
void TestPackerCore::unchangedFileListIsNotRescanned()
{
    m_settings.setFileList(GFileNameList(QStringList{image(QStringLiteral("scan/a.png"), Qt::red)}));
    PackerCore core;
    core.setSettings(&m_settings);
    QSignalSpy activity(&core, &PackerCore::activity);
    core.checkFiles(false);
    QCOMPARE(activity.count(), 1);
    core.checkFiles(false);
    QCOMPARE(activity.count(), 1);
    core.checkFiles(true);
    QCOMPARE(activity.count(), 2);
}

void TestPackerCore::spritesAreProcessedOnlyWhenNeeded()
{
    m_settings.setFileList(GFileNameList(QStringList{image(QStringLiteral("proc/a.png"), Qt::red)}));
    PackerCore core;
    // The counter is shared by all sprites in the process, so earlier tests have already raised it
    // and only differences mean anything.
    const int before = Sprite::pipelineRuns();
    runJob(core);
    QCOMPARE(Sprite::pipelineRuns(), before + 1); // a new sprite is processed once
    // Keeps a handle to the processed image. Later checks ask whether the sprite still shares this
    // very image, which an equal but newly made one would not.
    const GCachedImage processed = core.sprites().first().processedImage();
    m_settings.setShapePadding(7);
    m_settings.setDataFormat(QStringLiteral("cocos2d"));
    runJob(core);
    runJob(core);
    QCOMPARE(Sprite::pipelineRuns(), before + 1);
    QVERIFY(core.sprites().first().processedImage().sharesImageWith(processed));
    // The new padding still reaches the layout: 8 + 7 = 15 on each side, worked out without
    // touching the pixels.
    QCOMPARE(core.sprites().first().layoutSize(), QSize(15, 15));
    // Extrusion changes the pixels themselves, so here the sprite has to be processed again and
    // gets another image.
    m_settings.globalSpriteSettings()->setExtrude(1);
    runJob(core);
    QVERIFY(!core.sprites().first().processedImage().sharesImageWith(processed));
    m_settings.globalSpriteSettings()->setExtrude(0);
    m_settings.setShapePadding(2);
}

QTEST_GUILESS_MAIN(TestPackerCore)
#include "tst_packercore.moc"
