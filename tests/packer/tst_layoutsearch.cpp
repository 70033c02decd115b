// The texture-size search: size constraints, change detection, the run cache, and
// results that callers may change without touching the engine's copy.
#include "packer/Abortable.h"
#include "packer/layout/LayoutSearch.h"
#include "TestSprites.h"
#include "settings/DataFormatCatalog.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

class OneFormat : public DataFormatCatalog
{
public:
    // Returns false before touching the capabilities, so a refused name leaves the caller's struct
    // as it was. For a known name just the rotation direction is written; other fields keep
    // whatever the caller put there.
    bool find(const QString& name, DataFormatCapabilities* capabilities) const override
    {
        if (name != QLatin1String("cocos2d") && name != QLatin1String("json"))
            return false;
        capabilities->rotationDirection = name == QLatin1String("json") ? 1 : 0;
        return true;
    }
    QStringList ids() const override { return {QStringLiteral("cocos2d"), QStringLiteral("json")}; }
};

// Says "aborted" from the first query on, so a search that asks before its first algorithm run
// must stop without doing any.
class AbortedJob : public Abortable
{
public:
    bool isAborted() const override { return true; }
};

} // namespace

// Each test builds its own LayoutSearch and Settings, so run counters and caches start empty and
// no test depends on another. A test calls layout() with the same sprite list for both list
// arguments and then judges the search by three things: the returned PackedResult, the running
// total in algorithmRuns(), and the texts sent with the activity signal. The last two show whether
// a result was searched for or reused, which the result itself can't tell.
class TestLayoutSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void candidateLengths();
    void constrainSize_data();
    void constrainSize();
    void fixedSizeConflicts_data();
    void fixedSizeConflicts();
    void findsSmallestPotTexture();
    void potTakesTheFirstSizeInOrderThatHoldsEverything();
    void shrinksFreeSpace();
    void unchangedLayoutIsNotSearchedAgain();
    void newFileVersionIsAnsweredFromCache();
    void returnedResultsAreCopies();
    void cacheKeepsOnlyRecentSearches();
    void pvrtcForcesSquarePowerOfTwo();
    void abortedSearchReturns();
    void unknownDataFormat();
    void spritesThatNeverFitAreReported();
    void layoutDoesNotDependOnEarlierLayouts();
    void generatedSetsGetTheirKnownSizes_data();
    void generatedSetsGetTheirKnownSizes();

private:
    // A member rather than a local of initTestCase(), because install() is given its address and
    // the layouts of all later tests look formats up in it.
    OneFormat m_formats;
};

void TestLayoutSearch::initTestCase()
{
    registerSettingsClasses();
    // Must happen before the first layout(), which fails with error 36 for a format name the
    // catalogue does not know.
    DataFormatCatalog::install(&m_formats);
}

// The candidates are the powers of two in the range, and the upper limit is added when it is not
// one itself. So 1 to 2000 ends in 1024, 2000, while 1 to 2048 gives the 12 powers from 1 to 2048,
// with the limit not listed twice. A range of one length yields just that length.
void TestLayoutSearch::candidateLengths()
{
    const QList<int> anySize = LayoutSearch::candidateLengths(1, 2000);
    QCOMPARE(anySize.mid(anySize.size() - 2), QList<int>({1024, 2000}));
    QCOMPARE(LayoutSearch::candidateLengths(1, 2048).last(), 2048);
    QCOMPARE(LayoutSearch::candidateLengths(1, 2048).size(), 12);
    QCOMPARE(LayoutSearch::candidateLengths(300, 300), QList<int>{300});
}

// Sizes are always reduced to meet a constraint, never enlarged; the rows below cover one rule
// each, or two where their order matters.
void TestLayoutSearch::constrainSize_data()
{
    QTest::addColumn<int>("constraints");
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<bool>("wordAligned");
    QTest::addColumn<bool>("squared");
    QTest::addColumn<int>("baseFactor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");
    // 1 counts as a power of two, so NPOT steps down from it to 0. A constrained size can
    // therefore be empty.
    QTest::newRow("NPOT 1x1") << int(AlgorithmSettings::NPOT) << 0 << false << false << 1 << QSize(1, 1) << QSize(0, 0);
    // NPOT first takes 1024 down to 1023 on both sides. RGB565 has two bytes per pixel, so a
    // word-aligned row needs an even width and 1023 becomes 1022; the height has no such rule and
    // stays 1023.
    QTest::newRow("NPOT word aligned 565") << int(AlgorithmSettings::NPOT) << int(SettingsBase::RGB565) << true << false << 1
                                           << QSize(1024, 1024) << QSize(1022, 1023);
    // Both sides drop to the next multiple of the factor: 100 to 33 x 3 = 99 and 50 to 16 x 3 =
    // 48.
    QTest::newRow("base factor 3") << int(AlgorithmSettings::AnySize) << 0 << false << false << 3 << QSize(100, 50) << QSize(99, 48);
    QTest::newRow("POT") << int(AlgorithmSettings::POT) << 0 << false << false << 1 << QSize(1000, 300) << QSize(512, 256);
    // Without squaring this would be 512 x 256, as in the row above; the square takes the shorter
    // side, since the longer one would exceed the given height of 300.
    QTest::newRow("POT squared") << int(AlgorithmSettings::POT) << 0 << false << true << 1 << QSize(1000, 300) << QSize(256, 256);
}

namespace {

// The caller owns the returned object; the tests put it in a QScopedPointer at once, so it is
// freed even when a failed check leaves the test early.
Settings* settingsFor(int constraints, int outputFormat, bool wordAligned, bool squared)
{
    auto* settings = new Settings();
    settings->algorithmSettings()->setSizeConstraints(AlgorithmSettings::SizeConstraints(constraints));
    settings->setOutputFormat(SettingsBase::OutputFormat(outputFormat));
    settings->algorithmSettings()->setForceWordAligned(wordAligned);
    settings->algorithmSettings()->setForceSquared(squared);
    // With both paddings at zero the expected texture sizes can be worked out from the sprite
    // sizes alone. Tests about padding set their own values afterwards.
    settings->setBorderPadding(0);
    settings->setShapePadding(0);
    return settings;
}

// Looks at the first texture only. An empty result gives the invalid QSize(), so a comparison with
// a real size fails cleanly instead of calling first() on an empty list.
QSize textureSize(const PackedResult& result)
{
    return result.textures().isEmpty() ? QSize() : result.textures().first().size();
}

// "name x,y r" of every placed sprite, sorted.
QStringList placements(const PackedResult& result)
{
    QStringList lines;
    for (const PackedTexture& texture : result.textures()) {
        for (const PackedSprite& sprite : texture.sprites()) {
            lines.append(QStringLiteral("%1 %2,%3 %4")
                             .arg(sprite.name())
                             .arg(sprite.position().x())
                             .arg(sprite.position().y())
                             .arg(sprite.isRotated() ? 1 : 0));
        }
    }
    // Sorted because two equal layouts may list their sprites in a different order; what counts is
    // where each named sprite lies and whether it is turned.
    lines.sort();
    return lines;
}

// The seed fixes the sequence, so a test gets the same sprites on each run. The upper bound is
// exclusive: sides are 4 to 59 pixels.
QList<QSize> variedSizes(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i)
        sizes.append(QSize(random.bounded(4, 60), random.bounded(4, 60)));
    return sizes;
}

} // namespace

void TestLayoutSearch::constrainSize()
{
    QFETCH(int, constraints);
    QFETCH(int, outputFormat);
    QFETCH(bool, wordAligned);
    QFETCH(bool, squared);
    QFETCH(int, baseFactor);
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    QScopedPointer<Settings> settings(settingsFor(constraints, outputFormat, wordAligned, squared));
    const QList<Sprite> sprites = makeSprites({QSize(6, 6)});
    LayoutSearch search;
    // constrainSize() takes no settings of its own. The layout() call is here to hand over the
    // settings and the base factor; its result is not used, and the single 6 x 6 sprite merely
    // gives it something to lay out.
    search.layout(settings.data(), sprites, sprites, baseFactor, nullptr);
    QCOMPARE(search.constrainSize(size), expected);
}

// A side of -1 is left free, so each row puts exactly one side in conflict: 300 is no power of
// two, while 256 and 128 are. The height row makes sure that the message names the right side.
void TestLayoutSearch::fixedSizeConflicts_data()
{
    QTest::addColumn<int>("constraints");
    QTest::addColumn<QSize>("fixed");
    QTest::addColumn<QString>("message");
    QTest::newRow("POT") << int(AlgorithmSettings::POT) << QSize(300, -1) << "Fixed size width is in conflict with size constraint POT.";
    QTest::newRow("NPOT") << int(AlgorithmSettings::NPOT) << QSize(256, -1) << "Fixed size width is in conflict with size constraint NPOT.";
    QTest::newRow("NPOT height") << int(AlgorithmSettings::NPOT) << QSize(-1, 128) << "Fixed size height is in conflict with size constraint NPOT.";
}

void TestLayoutSearch::fixedSizeConflicts()
{
    QFETCH(int, constraints);
    QFETCH(QSize, fixed);
    QFETCH(QString, message);
    QScopedPointer<Settings> settings(settingsFor(constraints, 0, false, false));
    settings->setFixedTextureSize(fixed);
    const QList<Sprite> sprites = makeSprites({QSize(6, 6)});
    LayoutSearch search;
    try {
        search.layout(settings.data(), sprites, sprites, 1, nullptr);
        // Reached only when layout() accepted the conflicting size.
        QFAIL("expected Error 39");
    } catch (const Error& error) {
        QCOMPARE(error.code, 39);
        QCOMPARE(error.message, message);
    }
    // The conflict has to be found before the search starts, not after runs that would be thrown
    // away.
    QCOMPARE(search.algorithmRuns(), 0);
}

// Three sprites of 30 x 30 cover 2700 pixels, more than the 2048 of a 32 x 64 texture, so 4096 is
// the smallest power-of-two area left.
void TestLayoutSearch::findsSmallestPotTexture()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::POT, 0, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(30, 30), QSize(30, 30), QSize(30, 30)});
    LayoutSearch search;
    const PackedResult result = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QVERIFY(result.allPacked());
    // Checks the area and not the shape, because 32 x 128 would hold the three sprites in a stack
    // just as 64 x 64 holds them in two rows.
    QCOMPARE(result.totalArea(), quint64(64 * 64));
    // The sprites carry the size of their texture themselves. It has to be the final size, since
    // PackedSprite::uvRect() divides by it.
    for (const PackedSprite& sprite : result.textures().first().sprites())
        QCOMPARE(sprite.textureSize(), textureSize(result));
}

void TestLayoutSearch::potTakesTheFirstSizeInOrderThatHoldsEverything()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::POT, 0, false, false));
    // Rotation would spoil the second case: two 60 x 10 sprites turned upright take 20 x 60 and
    // would fit into 32 x 64 after all.
    settings->setAllowRotation(false);
    // 16 x 32 comes first among the sizes of the smallest area that may hold them.
    const QList<Sprite> squares = makeSprites({QSize(16, 16), QSize(16, 16)});
    LayoutSearch first;
    QCOMPARE(textureSize(first.layout(settings.data(), squares, squares, 1, nullptr)), QSize(16, 32));
    // The two squares fill 16 x 32 exactly, so the first size tried succeeds and the search must
    // end there. A second run would mean that it went on after a full success.
    QCOMPARE(first.algorithmRuns(), 1);

    // Too wide for 32 x 64, the first size of their smallest area; 64 x 32 is next.
    const QList<Sprite> wide = makeSprites({QSize(60, 10), QSize(60, 10)});
    LayoutSearch next;
    const PackedResult result = next.layout(settings.data(), wide, wide, 1, nullptr);
    QCOMPARE(textureSize(result), QSize(64, 32));
    QVERIFY(result.allPacked());
}

// Three sprites of 30 x 20 cover 1800 pixels and can be stacked as 30 x 60 without any waste. The
// check asks for less than 2048 and not for 1800, so it does not tie the search to a perfect
// result.
void TestLayoutSearch::shrinksFreeSpace()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, 0, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(30, 20), QSize(30, 20), QSize(30, 20)});
    LayoutSearch search;
    QSignalSpy activity(&search, &LayoutSearch::activity);
    const PackedResult result = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QVERIFY(result.allPacked());
    // Smaller than any power-of-two texture that holds them (32 x 64).
    QVERIFY2(result.totalArea() < 2048, qPrintable(QString::number(result.totalArea())));
    // The text is the second argument of the signal. Other activities are reported as well, so the
    // whole list is looked through instead of one fixed entry.
    bool optimized = false;
    for (const QList<QVariant>& signal : qAsConst(activity))
        optimized |= signal.at(1).toString() == QLatin1String("Optimizing free space");
    QVERIFY(optimized);
}

// Covers what does and doesn't count as a change of layout: data format and sprite order do not, a
// sprite's size does. An unchanged layout is recognised by its activity text and by a run count
// that stands still.
void TestLayoutSearch::unchangedLayoutIsNotSearchedAgain()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::POT, 0, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(10, 12), QSize(14, 9)});
    LayoutSearch search;
    const PackedResult first = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    const int runs = search.algorithmRuns();
    // The format changes how a result is written out, not where the sprites lie, so this edit must
    // not start a search.
    settings->setDataFormat(QStringLiteral("json"));
    // Set up after the first layout() so that the texts of that real search are not among those
    // recorded.
    QSignalSpy activity(&search, &LayoutSearch::activity);
    const PackedResult second = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QCOMPARE(activity.last().at(1).toString(), QStringLiteral("Layout did not change."));
    QCOMPARE(search.algorithmRuns(), runs);
    QCOMPARE(textureSize(second), textureSize(first));

    // The same sprites in another order are the same layout; the same files at another
    // size are not.
    const QList<Sprite> reordered = {sprites.at(1), sprites.at(0)};
    search.layout(settings.data(), reordered, reordered, 1, nullptr);
    QCOMPARE(activity.last().at(1).toString(), QStringLiteral("Layout did not change."));
    // The second sprite grows from 14 x 9 to 14 x 10; one pixel on one side is enough to need a
    // new search.
    const QList<Sprite> resized = makeSprites({QSize(10, 12), QSize(14, 10)});
    search.layout(settings.data(), resized, resized, 1, nullptr);
    QVERIFY(activity.last().at(1).toString() != QLatin1String("Layout did not change."));
}

// Uses one LayoutSearch for three steps. A renewed sprite needs new runs, another border padding
// needs new runs, and going back to the earlier padding with the same sprites needs none.
void TestLayoutSearch::newFileVersionIsAnsweredFromCache()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, 0, false, false));
    Sprite a = makeSprite(QStringLiteral("a"), 10, 12);
    const QList<Sprite> before = {a, makeSprite(QStringLiteral("b"), 8, 8)};
    LayoutSearch search;
    search.layout(settings.data(), before, before, 1, nullptr);
    const int runs = search.algorithmRuns();

    // Same name and size, another file version: searched again, but every run is cached.
    Sprite renewed(QStringLiteral("a"), FileData(QStringLiteral("/elsewhere/a")));
    QImage image(10, 12, QImage::Format_ARGB32);
    image.fill(Qt::white);
    renewed.setInputImage(GCachedImage(image));
    // Comes after setInputImage(), so that the sprite has been processed from the 10 x 12 image
    // when the layout asks for its size.
    renewed.update(settings.data());
    const QList<Sprite> after = {renewed, before.at(1)};
    QSignalSpy activity(&search, &LayoutSearch::activity);
    search.layout(settings.data(), after, after, 1, nullptr);
    QVERIFY(activity.last().at(1).toString() != QLatin1String("Layout did not change."));
    // The new sprite has a new serial number, which the cache key covers.
    QVERIFY(search.algorithmRuns() > runs);

    const int runsAfter = search.algorithmRuns();
    // The detour over padding 1 is needed. If the last layout were simply repeated, the "did not
    // change" shortcut would answer it and the run cache would never be asked.
    settings->setBorderPadding(1);
    search.layout(settings.data(), after, after, 1, nullptr);
    settings->setBorderPadding(0);
    const int runsWithPadding = search.algorithmRuns();
    QVERIFY(runsWithPadding > runsAfter);
    search.layout(settings.data(), after, after, 1, nullptr);
    // The settings differ from those of the previous call, so this is a search again, but each run
    // it asks for was stored two searches ago and the count stays where it was.
    QCOMPARE(search.algorithmRuns(), runsWithPadding);
}

// Ten searches with paddings 0 to 9 fill the cache. Afterwards padding 8 must still be known and
// padding 0 must be gone.
void TestLayoutSearch::cacheKeepsOnlyRecentSearches()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, 0, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(10, 12), QSize(14, 9), QSize(7, 7), QSize(20, 5)});
    LayoutSearch search;
    QList<int> runsPerSearch;
    for (int padding = 0; padding < 10; ++padding) {
        settings->setShapePadding(uint(padding));
        // algorithmRuns() counts over the whole life of the search object, so the runs of one
        // search are the difference before and after it.
        const int before = search.algorithmRuns();
        search.layout(settings.data(), sprites, sprites, 1, nullptr);
        runsPerSearch.append(search.algorithmRuns() - before);
    }
    // Edits without end must not pile up runs: only those of the latest searches stay.
    int recentRuns = 0;
    // Adds up the last five searches, indexes 5 to 9. Their runs are the most the cache may still
    // hold.
    for (int i = runsPerSearch.size() - 5; i < runsPerSearch.size(); ++i)
        recentRuns += runsPerSearch.at(i);
    QVERIFY(search.cachedRuns() <= recentRuns);

    // Going back to a recent setting is answered from the cache; to an old one, not.
    settings->setShapePadding(8);
    // Padding 9 was the last one laid out, so 8 is a real change and has to be answered by the
    // cache, not by the shortcut for an unchanged layout.
    int before = search.algorithmRuns();
    search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QCOMPARE(search.algorithmRuns(), before);
    settings->setShapePadding(0);
    before = search.algorithmRuns();
    search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QVERIFY(search.algorithmRuns() > before);
}

// Result objects are handles to shared records. If layout() gave out its own record, the edits
// below would reach the engine, and the second call, which has nothing new to search, would return
// them.
void TestLayoutSearch::returnedResultsAreCopies()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::POT, 0, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(10, 10)});
    LayoutSearch search;
    PackedResult first = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    const QPoint position = first.textures().first().sprites().first().position();
    // Writes through the handles into the record of the first result, with a position no layout of
    // a 10 x 10 sprite would give.
    first.textures().first().sprites().first().setPosition(999, 999);
    first.setNotPacked({PackedSprite(QStringLiteral("intruder"), 1234)});
    const PackedResult second = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QCOMPARE(second.textures().first().sprites().first().position(), position);
    QVERIFY(second.allPacked());
    // Equal values alone could still come from one shared record, so the sharing is checked
    // directly.
    QVERIFY(!second.sharesRecordWith(first));
}

// With free sizes two 40 x 10 sprites would fit into 40 x 20. PVRTC4 overrides the AnySize
// setting: a square of side 32 is too short for 40 pixels in either direction, which leaves 64 x
// 64.
void TestLayoutSearch::pvrtcForcesSquarePowerOfTwo()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, SettingsBase::PVRTC4, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(40, 10), QSize(40, 10)});
    LayoutSearch search;
    const PackedResult result = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QCOMPARE(textureSize(result), QSize(64, 64));
}

// An abort is not an error: layout() returns normally with an empty result, and it must notice the
// abort before the first run.
void TestLayoutSearch::abortedSearchReturns()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, 0, false, false));
    const QList<Sprite> sprites = makeSprites({QSize(10, 10), QSize(20, 20)});
    LayoutSearch search;
    AbortedJob job;
    const PackedResult result = search.layout(settings.data(), sprites, sprites, 1, &job);
    QVERIFY(result.isEmpty());
    QCOMPARE(search.algorithmRuns(), 0);
}

void TestLayoutSearch::unknownDataFormat()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::POT, 0, false, false));
    // OneFormat::find() refuses this name; the message has to contain the id so that the user can
    // see which one is wrong.
    settings->setDataFormat(QStringLiteral("nope"));
    const QList<Sprite> sprites = makeSprites({QSize(10, 10)});
    LayoutSearch search;
    try {
        search.layout(settings.data(), sprites, sprites, 1, nullptr);
        QFAIL("expected Error 36");
    } catch (const Error& error) {
        QCOMPARE(error.code, 36);
        QCOMPARE(error.message, QStringLiteral("Exporter with id nope not found!"));
    }
}

// 40 pixels exceed the 32 x 32 limit in both directions, so turning the first sprite does not
// help. It is named s000, after its place in the list, and is reported in notPacked() instead of
// raising an error.
void TestLayoutSearch::spritesThatNeverFitAreReported()
{
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::POT, 0, false, false));
    settings->setMaxTextureSize(QSize(32, 32));
    const QList<Sprite> sprites = makeSprites({QSize(40, 10), QSize(10, 10)});
    LayoutSearch search;
    const PackedResult result = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    QCOMPARE(result.notPacked().size(), 1);
    QCOMPARE(result.notPacked().first().name(), QStringLiteral("s000"));
    // Nothing holds every sprite, so the smallest texture that leaves out only one wins.
    QCOMPARE(result.totalArea(), quint64(32 * 16));
}

void TestLayoutSearch::layoutDoesNotDependOnEarlierLayouts()
{
    // Runs that may stop at the first heuristic placing everything (while shrinking the
    // free space) and runs that pick the tightest of all heuristics share one cache; a
    // size shrunk to first and then given as the fixed size must not be answered with
    // the other kind of run.
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, 0, false, false));
    settings->setAllowRotation(true);
    const QList<Sprite> sprites = makeSprites(variedSizes(20, 31));
    // This search keeps its cache from the free layout, so the second call can meet stored runs of
    // the very size it is given.
    LayoutSearch warm;
    const QSize shrunk = textureSize(warm.layout(settings.data(), sprites, sprites, 1, nullptr));
    settings->setFixedTextureSize(shrunk);
    const PackedResult again = warm.layout(settings.data(), sprites, sprites, 1, nullptr);
    // Has an empty cache, so its answer is what the fixed size gives with no history. The other
    // search must place each sprite the same way.
    LayoutSearch fresh;
    const PackedResult first = fresh.layout(settings.data(), sprites, sprites, 1, nullptr);
    // Makes sure that the fixed size was really used; otherwise the comparison of placements would
    // not test the size in question.
    QCOMPARE(textureSize(again), shrunk);
    QCOMPARE(placements(again), placements(first));
}


// Mode, seed and count are the whole input; the test builds the sprites and the other settings
// from them. The sizes are exact, so a change in the order of passes or in how ties are settled
// shows up here. Seed 1 with 120 sprites tells the modes apart: mode 1 ends at 64 x 1324, mode 2
// at 64 x 1317. The other three sets of mode 1 get the same size in both.
void TestLayoutSearch::generatedSetsGetTheirKnownSizes_data()
{
    QTest::addColumn<int>("freeSizeMode");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("expected");
    // Found by the search with every pass run one round after another, where the first
    // height round of each order ran on its own.
    const struct
    {
        int mode, seed, count;
        QSize size;
    } known[] = {
        {1, 1, 120, QSize(64, 1324)},
        {1, 4, 40, QSize(32, 409)},
        {1, 6, 120, QSize(64, 1489)},
        {1, 8, 120, QSize(25, 1424)},
        {2, 1, 40, QSize(247, 128)},
        {2, 1, 120, QSize(64, 1317)},
        {2, 1, 300, QSize(452, 512)},
        {2, 2, 40, QSize(64, 200)},
        {2, 2, 120, QSize(1019, 38)},
        {2, 2, 300, QSize(96, 1024)},
        {2, 3, 40, QSize(64, 1147)},
        {2, 3, 120, QSize(602, 256)},
        {2, 3, 300, QSize(2045, 213)},
        {2, 4, 40, QSize(32, 409)},
        {2, 4, 120, QSize(32, 1169)},
        {2, 4, 300, QSize(2042, 48)},
        {2, 5, 40, QSize(64, 514)},
        {2, 5, 120, QSize(181, 509)},
        {2, 5, 300, QSize(449, 510)},
        {2, 6, 40, QSize(32, 909)},
        {2, 6, 120, QSize(64, 1489)},
        {2, 6, 300, QSize(1664, 128)},
        {2, 7, 40, QSize(64, 507)},
        {2, 7, 120, QSize(512, 190)},
        {2, 7, 300, QSize(512, 421)},
        {2, 8, 40, QSize(27, 500)},
        {2, 8, 120, QSize(25, 1424)},
        {2, 8, 300, QSize(2022, 49)},
    };
    // The row name holds all three inputs, so a failing set can be rebuilt from the test output.
    for (const auto& k : known)
        QTest::addRow("mode %d, seed %d, %d sprites", k.mode, k.seed, k.count) << k.mode << k.seed << k.count << k.size;
}

// Sets of sprites of random sizes, with rotation and shape padding varying by seed:
// both orders of shrinking (width first, height first) win on some, and on some the
// height pass after the width pass gains and on some it does not.
void TestLayoutSearch::generatedSetsGetTheirKnownSizes()
{
    QFETCH(int, freeSizeMode);
    QFETCH(int, seed);
    QFETCH(int, count);
    QFETCH(QSize, expected);
    // The count goes into the seed too, so sets of one seed are not prefixes of each other: seed 2
    // gives 2040 for 40 sprites and 2300 for 300.
    QRandomGenerator random(quint32(seed * 1000 + count));
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i) {
        // Height and width are drawn in separate statements, height first. The expected sizes
        // depend on that order and on these bounds. Heights run from 3 to 42, or to 92 when the
        // seed is a multiple of 3; widths from 3 to 62 for odd seeds and 3 to 27 for even ones.
        // Seed 6 thus gives tall, narrow sprites.
        const int height = 3 + int(random.bounded(seed % 3 ? 40 : 90));
        const int width = 3 + int(random.bounded(seed % 2 ? 60 : 25));
        sizes.append(QSize(width, height));
    }
    const QList<Sprite> sprites = makeSprites(sizes);
    QScopedPointer<Settings> settings(settingsFor(AlgorithmSettings::AnySize, 0, false, false));
    settings->setDataFormat(QStringLiteral("json"));
    settings->algorithmSettings()->setFreeSizeMode(AlgorithmSettings::AlgorithmFreeSizeMode(freeSizeMode));
    // Of the seeds 1 to 8 this turns rotation off for 4 and 8. The padding below is 0 for seeds 3
    // and 6, 1 for 1, 4 and 7, and 2 for 2, 5 and 8.
    settings->setAllowRotation(seed % 4 != 0);
    settings->setShapePadding(uint(seed % 3));
    LayoutSearch search;
    const PackedResult result = search.layout(settings.data(), sprites, sprites, 1, nullptr);
    // Checked before the size, because a texture could also be small for the wrong reason, by
    // leaving sprites out.
    QVERIFY(result.allPacked());
    QCOMPARE(textureSize(result), expected);
}
QTEST_GUILESS_MAIN(TestLayoutSearch)
#include "tst_layoutsearch.moc"
