// MaxRects and Basic: placement rules, rotation, ties, padding and the result contract.
#include "packer/algorithms/AlgorithmBasic.h"
#include "packer/algorithms/AlgorithmMaxRects.h"
#include "packer/algorithms/AlgorithmRegistry.h"
#include "packer/algorithms/ContactEdgeIndex.h"
#include "packer/algorithms/FreeRectangleBands.h"
#include "packer/algorithms/HeuristicBatch.h"
#include "packer/algorithms/MaxRectsBinPack.h"
#include "packer/algorithms/RectangleUnion.h"
#include "packer/algorithms/SizeFrontier.h"
#include "TestSprites.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Exercises the packers under Qt Test, mainly by setting their fast paths against slow references
// worked out here: a full scan of sprites against free rectangles, pixel maps of used space,
// counts of cells, and single runs repeated one at a time. Tests of whole algorithms go through
// input(), which fills one settings object shared by the fixture and hands over its address, so a
// test packs before it asks for an input with another rule. Tests of the parts drive the bin,
// batch, union, frontier, band and edge classes directly. Random data comes from fixed seeds, and
// helpers outside the class report failures that their callers have to look for.
Q_DECLARE_METATYPE(BinRect)

class TestLayoutAlgorithms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in the order they are declared. A slot ending in _data is
    // not a test of its own: it fills the table for the slot of the same name without the ending,
    // so the two names have to change together.
    void registry();
    void inputIsCopiedOnWrite();
    void maxRectsEverySpriteOnceNoOverlap_data();
    void maxRectsEverySpriteOnceNoOverlap();
    void maxRectsSingleSpriteAndRotation();
    void maxRectsTiesGoToLaterSprite();
    void maxRectsUnknownHeuristicPlacesNothing();
    void maxRectsBestStopsEarlyUnderPot();
    void maxRectsPrunesEqualFreeRectangles();
    void maxRectsFreeListStaysMaximalAndCoversTheFreeSpace();
    void maxRectsSplitOfManyRectanglesKeepsTheMaximalOnes();
    void maxRectsBatchChoosesAsRunsOneAfterAnother_data();
    void maxRectsBatchChoosesAsRunsOneAfterAnother();
    void trailingInputsAreDroppedOnlyOnceALeadingOneHoldsAll_data();
    void trailingInputsAreDroppedOnlyOnceALeadingOneHoldsAll();
    void maxRectsMatchesFullScanOnFixedSets_data();
    void maxRectsMatchesFullScanOnFixedSets();
    void maxRectsStopWhenNotAllFitOnlyCutsFailingRuns();
    void maxRectsMatchesFullScanOnRandomSets();
    void maxRectsMatchesFullScanWithSizesWithoutArea();
    void maxRectsSecondInsertContinuesLikeFullScan_data();
    void maxRectsSecondInsertContinuesLikeFullScan();
    void rectangleUnionCountsOverlapsOnce_data();
    void rectangleUnionCountsOverlapsOnce();
    void rectangleUnionMatchesACountOfCoveredCells();
    void sizeFrontierAgreesWithTryingEverySize();
    void freeRectangleBandsFindWhatTouchesAnArea();
    void contactPiecesMeasureLikeTheIndex_data();
    void contactPiecesMeasureLikeTheIndex();
    void aliasesTravelWithTheirSprite();
    void basicRows();
    void basicWideSpriteSkipped();
    void basicPaddingAndAnySize();
    void basicFullWidthRejected();
    void basicBestKeepsSmallerComplete();
    void emptyInput();

private:
    // The fourth argument of a test's call is one number for two enums: it sets the MaxRects
    // heuristic and the Basic sort order at once, and the packer that runs decides which of them
    // matters.
    PackerInput input(const QList<Sprite>& sprites, const QSize& texture, int heuristicOrSort = 0, int border = 0, int shape = 0);
    // Its address goes into the inputs that input() builds, so it is a member and not a local of
    // that function, where it would be gone before pack() runs.
    AlgorithmSettings m_settings;
};

// Builds an input with any texture size allowed, so tests that want powers of two set that
// constraint on the result afterwards. Rotation is left at its default, which is on.
PackerInput TestLayoutAlgorithms::input(const QList<Sprite>& sprites, const QSize& texture, int heuristicOrSort, int border, int shape)
{
    // The casts take any number without a check, so a value meant for one enum is also written to
    // the other setting.
    m_settings.maxRects()->setHeuristic(static_cast<AlgorithmMaxRectsSettings::Heuristic>(heuristicOrSort));
    m_settings.basic()->setSortBy(static_cast<AlgorithmBasicSettings::SortBy>(heuristicOrSort));
    PackerInput in;
    in.setSprites(sprites);
    in.setTextureSize(texture);
    in.setBorderPadding(border);
    in.setShapePadding(shape);
    in.setSizeConstraints(AlgorithmSettings::AnySize);
    in.setAlgorithmSettings(&m_settings);
    return in;
}

// Ids 0 and 1 find the two algorithms, and an id past them has to throw instead of returning null.
void TestLayoutAlgorithms::registry()
{
    const AlgorithmRegistry& registry = AlgorithmRegistry::instance();
    QCOMPARE(registry.algorithmById(0)->name(), QStringLiteral("MaxRects"));
    QCOMPARE(registry.algorithmById(1)->description(), QStringLiteral("Simple algorithm for tilemaps and atlases"));
    try {
        registry.algorithmById(2);
        // Reached only if the lookup returns, since a throw jumps straight to the handler. QFAIL
        // records the failure and leaves the test.
        QFAIL("expected Error 18");
    } catch (const Error& error) {
        QCOMPARE(error.code, 18);
        QCOMPARE(error.message, QStringLiteral("Unknown algorithm"));
    }
    QCOMPARE(registry.algorithmById(1)->clone()->name(), QStringLiteral("Basic"));
}

// Pins the defaults that other tests lean on, above all that rotation starts allowed, then changes
// a copy and looks at the original: a write that reached shared data would turn its border from 0
// to 4.
void TestLayoutAlgorithms::inputIsCopiedOnWrite()
{
    PackerInput fresh;
    QVERIFY(fresh.allowRotation());
    QCOMPARE(fresh.sizeConstraints(), 0);
    QCOMPARE(fresh.textureSize(), QSize(-1, -1));
    QVERIFY(!fresh.stopWhenAllPlaced());
    QVERIFY(!fresh.stopWhenNotAllFit());
    PackerInput copy = fresh;
    copy.setBorderPadding(4);
    QCOMPARE(fresh.borderPadding(), 0);
    // The expected side agrees with taking the border off both ends and giving one shape padding
    // back: 256 - 2 * 2 + 2 = 254. The lambda is called on the spot so that the input can be built
    // inside the comparison.
    QCOMPARE(AlgorithmBinPackBase::binSize([] { PackerInput i; i.setTextureSize(QSize(256, 256)); i.setBorderPadding(2); i.setShapePadding(2); return i; }()),
             QSize(254, 254));
}

// One row per enum value from 0 to 5, named by its key so that a failure shows the heuristic. A
// new value needs the upper bound raised to be tested.
void TestLayoutAlgorithms::maxRectsEverySpriteOnceNoOverlap_data()
{
    QTest::addColumn<int>("heuristic");
    for (int h = 0; h <= 5; ++h)
        QTest::newRow(qPrintable(GEnumInfo<AlgorithmMaxRectsSettings::Heuristic>::keyFromValue(AlgorithmMaxRectsSettings::Heuristic(h)))) << h;
}

// Checks the geometry of a whole result without knowing where a heuristic should put things:
// indices are unique, footprints stay in bounds and no two of them intersect.
void TestLayoutAlgorithms::maxRectsEverySpriteOnceNoOverlap()
{
    QFETCH(int, heuristic);
    QList<QSize> sizes;
    // Stepping by 7 modulo 23 and by 11 modulo 17 mixes the sizes without a random source: widths
    // run from 5 to 27 and heights from 4 to 20.
    for (int i = 0; i < 40; ++i)
        sizes.append(QSize(5 + (i * 7) % 23, 4 + (i * 11) % 17));
    // The 1 given to makeSprites() matches the shape padding given to input() on the next line;
    // the two have to agree for the bounds below to hold.
    const QList<Sprite> sprites = makeSprites(sizes, 1);
    const PackedResult result = AlgorithmMaxRects().pack(input(sprites, QSize(128, 96), heuristic, 2, 1));
    QCOMPARE(result.textures().size(), 1);
    const PackedTexture texture = result.textures().first();
    QCOMPARE(texture.size(), QSize(128, 96));
    // Whether the set fits completely is left open, but no sprite may vanish or be counted twice
    // between placed and left out.
    QCOMPARE(texture.sprites().size() + result.notPacked().size(), sprites.size());
    // Keeps the checks in the loop from passing on a nearly empty texture.
    QVERIFY(texture.sprites().size() > 20);
    QSet<int> seen;
    const QList<PackedSprite> placed = texture.sprites();
    for (int i = 0; i < placed.size(); ++i) {
        const PackedSprite& a = placed.at(i);
        QVERIFY(!seen.contains(a.index()));
        seen.insert(a.index());
        // layoutSize() is the size before turning, so a rotated sprite covers the transposed size
        // on the texture. Without this step the overlap check would test the wrong area.
        const QSize footprint = a.isRotated() ? a.layoutSize().transposed() : a.layoutSize();
        const QRect rectA(a.position(), footprint);
        QVERIFY(rectA.left() >= 2 && rectA.top() >= 2);
        // QRect::right() is the last pixel inside, x + width - 1. It may be at most 126, so a
        // footprint may end at 127, one shape padding of 1 into the border that starts at 126.
        QVERIFY(rectA.right() < 128 - 2 + 1 && rectA.bottom() < 96 - 2 + 1);
        // Starting at i + 1 tests each pair once and keeps a sprite from being compared with
        // itself.
        for (int j = i + 1; j < placed.size(); ++j) {
            const PackedSprite& b = placed.at(j);
            QVERIFY(!rectA.intersects(QRect(b.position(), b.isRotated() ? b.layoutSize().transposed() : b.layoutSize())));
        }
    }
}

// Covers the two ends of rotation: a square gains nothing by turning and has to stay upright,
// while an oblong that fits no other way has to turn.
void TestLayoutAlgorithms::maxRectsSingleSpriteAndRotation()
{
    for (int heuristic = 1; heuristic <= 5; ++heuristic) {
        // With a border of 2 on both sides the 68 pixel texture leaves exactly 64, so the sprite
        // fills the bin and (2, 2) is the one place it can have.
        const PackedResult result = AlgorithmMaxRects().pack(input(makeSprites({QSize(64, 64)}), QSize(68, 68), heuristic, 2, 0));
        QCOMPARE(result.textures().first().sprites().first().position(), QPoint(2, 2));
        QVERIFY(!result.textures().first().sprites().first().isRotated());
    }
    // At 30 x 10 the sprite is too wide for the 10 x 30 texture unless it is turned. The same
    // input is then packed again with rotation off, which has to leave the sprite out.
    PackerInput turned = input(makeSprites({QSize(30, 10)}), QSize(10, 30), AlgorithmMaxRectsSettings::ShortSideFit);
    QVERIFY(AlgorithmMaxRects().pack(turned).textures().first().sprites().first().isRotated());
    turned.setAllowRotation(false);
    QCOMPARE(AlgorithmMaxRects().pack(turned).notPacked().size(), 1);
}

// Two equal sprites score alike, and the later one in the list has to get the first place at (0,
// 0).
void TestLayoutAlgorithms::maxRectsTiesGoToLaterSprite()
{
    const QList<Sprite> sprites = makeSprites({QSize(10, 10), QSize(10, 10)});
    const PackedResult result = AlgorithmMaxRects().pack(input(sprites, QSize(20, 10), AlgorithmMaxRectsSettings::BottomLeft));
    const QHash<int, PackedSprite> byIndex = result.spritesByIndex();
    // Both rectangles have the same size, so the order of placements could not tell which sprite
    // went where; the lookup by serial can.
    QCOMPARE(byIndex.value(sprites.at(1).serial()).position(), QPoint(0, 0));
    QCOMPARE(byIndex.value(sprites.at(0).serial()).position(), QPoint(10, 0));
}

// Both sprites would fit a 64 x 64 bin easily, so an empty result can come only from the rule
// number 9, which is outside the 1 to 5 used elsewhere. The bin has to return quietly and place
// nothing.
void TestLayoutAlgorithms::maxRectsUnknownHeuristicPlacesNothing()
{
    MaxRectsBinPack bin;
    bin.init(64, 64, true);
    QVector<BinRect> placed;
    bin.insert(makeSprites({QSize(8, 8), QSize(4, 4)}), placed, 9);
    QVERIFY(placed.isEmpty());
}

// With power of two sizes, Best has to give the layout of ShortSideFit when that rule already
// places the whole set. The twelve sprites cover 4414 of 65536 pixels, so a complete layout is
// easy to reach.
void TestLayoutAlgorithms::maxRectsBestStopsEarlyUnderPot()
{
    QList<QSize> sizes;
    for (int i = 0; i < 12; ++i)
        sizes.append(QSize(10 + i, 30 - i));
    PackerInput in = input(makeSprites(sizes), QSize(256, 256), AlgorithmMaxRectsSettings::Best);
    in.setSizeConstraints(AlgorithmSettings::POT);
    // Packed before the next line on purpose: the call to input() there changes the shared
    // settings from Best to ShortSideFit.
    const PackedResult best = AlgorithmMaxRects().pack(in);
    const PackedResult shortSide = AlgorithmMaxRects().pack(input(in.sprites(), QSize(256, 256), AlgorithmMaxRectsSettings::ShortSideFit));
    const auto positions = [](const PackedResult& r) {
        QList<QPoint> points;
        const QList<PackedSprite> placed = r.textures().first().sprites();
        for (const PackedSprite& s : placed)
            points.append(s.position());
        return points;
    };
    // Positions are compared in the order of the placed list, so a different order of placement
    // fails as well.
    QCOMPARE(positions(best), positions(shortSide));
}

// The rows switch between the two ways a batch may settle on a rule; the sprites and bins are the
// same for both.
void TestLayoutAlgorithms::maxRectsBatchChoosesAsRunsOneAfterAnother_data()
{
    QTest::addColumn<bool>("firstCompleteWins");
    QTest::newRow("first complete wins") << true;
    QTest::newRow("least area wins") << false;
}

// Bins packed side by side, with the later rules of a bin cancelled once an earlier one
// places everything, give each bin what trying the rules one after another gives: under
// first-complete-wins the first rule that places everything, otherwise the most sprites
// in the least area, then the fewest turned, the earlier rule on a tie.
void TestLayoutAlgorithms::maxRectsBatchChoosesAsRunsOneAfterAnother()
{
    QFETCH(bool, firstCompleteWins);
    QList<QSize> sizes;
    for (int i = 0; i < 90; ++i)
        sizes.append(QSize(4 + (i * 13) % 29, 3 + (i * 17) % 31));
    const QList<Sprite> sprites = makeSprites(sizes);
    const QList<int> rules{MaxRectsBinPack::ShortSideFit, MaxRectsBinPack::LongSideFit, MaxRectsBinPack::AreaFit,
                           MaxRectsBinPack::BottomLeft, MaxRectsBinPack::ContactPoint};
    QVector<HeuristicBatch::Bin> bins;
    // Thirteen bins of one width, from 176 to 212 high, go from too tight to roomy enough. The
    // outcome count at the end depends on this span, so other sizes or sprites may need other
    // heights.
    for (int height = 176; height <= 212; height += 3)
        bins.append(HeuristicBatch::Bin{sprites, QSize(146, height), true, rules, firstCompleteWins});
    // The pool belongs to the test, so the batch does not compete with work on the global one.
    QThreadPool pool;
    const QVector<QVector<BinRect>> batch = HeuristicBatch::run(bins, &pool);
    QCOMPARE(batch.size(), bins.size());

    // Keeps the order of placement, so a batch result has to match a single run step by step and
    // not just as a set of rectangles.
    const auto placements = [](const QVector<BinRect>& placed) {
        QList<QPair<QRect, bool>> rects;
        for (const BinRect& rect : placed)
            rects.append({QRect(rect.x, rect.y, rect.width, rect.height), rect.rotated});
        return rects;
    };
    // Lower is better: fewer left out, then less area, then fewer turned.
    const auto rank = [&sprites](const QVector<BinRect>& placed) {
        // The area is that of the box from the origin to the farthest edges, not the sum of the
        // rectangles: 10 x 20 at (0, 0) and 5 x 5 at (10, 0) give 15 * 20 = 300. The tuple
        // compares from left to right, so area matters only between layouts that leave out equally
        // many. Placed rectangles already hold their turned sides and need no transposing.
        int right = 0, bottom = 0, turned = 0;
        for (const BinRect& rect : placed) {
            right = std::max(right, rect.x + rect.width);
            bottom = std::max(bottom, rect.y + rect.height);
            turned += rect.rotated ? 1 : 0;
        }
        return std::make_tuple(sprites.size() - placed.size(), qint64(right) * bottom, turned);
    };
    QSet<QString> outcomes;
    for (int b = 0; b < bins.size(); ++b) {
        // Each rule gets a fresh bin, because a bin keeps what was placed in it and would leave
        // less room for the next rule.
        QVector<QVector<BinRect>> alone(rules.size());
        for (int i = 0; i < rules.size(); ++i) {
            MaxRectsBinPack bin;
            bin.init(bins.at(b).size.width(), bins.at(b).size.height(), true);
            bin.insert(sprites, alone[i], rules.at(i));
        }
        int winner = -1;
        // The flag is part of the loop condition, so under least area the loop does not run and
        // the winner stays at -1 for the ranking below.
        for (int i = 0; firstCompleteWins && i < alone.size() && winner < 0; ++i) {
            if (alone.at(i).size() == sprites.size())
                winner = i;
        }
        // Also taken under first-complete-wins when no rule placed everything. The strict
        // comparison keeps the earlier rule when two rank alike.
        if (winner < 0) {
            winner = 0;
            for (int i = 1; i < alone.size(); ++i) {
                if (rank(alone.at(i)) < rank(alone.at(winner)))
                    winner = i;
            }
        }
        QCOMPARE(placements(batch.at(b)), placements(alone.at(winner)));
        // An incomplete winner means that no rule was complete, because both ways of choosing put
        // a complete run before an incomplete one.
        outcomes.insert(alone.at(winner).size() < sprites.size() ? QStringLiteral("none complete")
                        : winner == 0                            ? QStringLiteral("first rule")
                                                                 : QStringLiteral("later rule"));
    }
    QCOMPARE(outcomes.size(), 3); // the bins cover every way a choice can go
}

// Two rows per algorithm: a leading height of 120 leaves sprites out, one of 400 holds them all.
// The test confirms this itself by packing those inputs alone.
void TestLayoutAlgorithms::trailingInputsAreDroppedOnlyOnceALeadingOneHoldsAll_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("leadingHeight");
    QTest::addColumn<bool>("dropped");
    for (const auto& [id, name] : {std::make_pair(int(AlgorithmSettings::MaxRects), "MaxRects"),
                                   std::make_pair(int(AlgorithmSettings::Basic), "Basic")}) {
        QTest::addRow("%s, no leading texture holds all", name) << id << 120 << false;
        QTest::addRow("%s, a leading texture holds all", name) << id << 400 << true;
    }
}

// Inputs packed side by side where the later ones are wanted only if none of the first
// holds every sprite: each result is what packing its input alone gives, and the later
// ones are empty once one of the first holds every sprite.
void TestLayoutAlgorithms::trailingInputsAreDroppedOnlyOnceALeadingOneHoldsAll()
{
    QFETCH(int, algorithm);
    QFETCH(int, leadingHeight);
    QFETCH(bool, dropped);
    QList<QSize> sizes;
    for (int i = 0; i < 90; ++i)
        sizes.append(QSize(4 + (i * 13) % 29, 3 + (i * 17) % 31));
    const QList<Sprite> sprites = makeSprites(sizes);
    const Algorithm* packer = AlgorithmRegistry::instance().algorithmById(algorithm);
    QVERIFY(packer);
    // The five inputs can share the settings because each call passes the same default number. The
    // second leading one is 8 pixels lower than the first, and the last, at 90 x 90, is much
    // smaller than the others.
    const QVector<PackerInput> inputs{input(sprites, QSize(146, leadingHeight)), input(sprites, QSize(146, leadingHeight - 8)),
                                      input(sprites, QSize(146, 212)), input(sprites, QSize(160, 150)),
                                      input(sprites, QSize(90, 90))};
    constexpr int leading = 2;

    const QVector<PackedResult> results = packer->packEach(inputs, leading);
    QCOMPARE(results.size(), inputs.size());
    // Sorting the lines makes the comparison independent of the order of the placed list. Taking
    // the texture with value(0) gives an empty one where a result has none, while first() would
    // need an entry.
    const auto described = [](const PackedResult& result) {
        QStringList lines;
        for (const PackedSprite& sprite : result.textures().value(0).sprites())
            lines.append(QStringLiteral("%1 %2,%3 %4").arg(sprite.name()).arg(sprite.position().x()).arg(sprite.position().y()).arg(sprite.isRotated()));
        lines.sort();
        return lines.join(QLatin1Char('\n')) + QStringLiteral(" / %1 left out").arg(result.notPacked().size());
    };
    for (int i = 0; i < inputs.size(); ++i) {
        const PackedResult alone = packer->pack(inputs.at(i));
        // Both leading inputs have to be complete in the dropped rows and both incomplete in the
        // others, otherwise the row would not test what its name promises.
        if (i < leading)
            QCOMPARE(alone.allPacked(), dropped); // the rows are what they say
        // Leading results are compared in full in either case: one leading input holding
        // everything does not excuse the other from being packed.
        if (i >= leading && dropped)
            QVERIFY(results.at(i).isEmpty());
        else
            QCOMPARE(described(results.at(i)), described(alone));
    }
}

// Places two rectangles by hand so that the free list can be followed. The first takes the left
// half and leaves 10 x 20 at (10, 0); the second takes the upper part of that and leaves one
// entry, 10 x 10 at (10, 10).
void TestLayoutAlgorithms::maxRectsPrunesEqualFreeRectangles()
{
    MaxRectsBinPack bin;
    bin.init(20, 20, false);
    bin.placeRect(BinRect{0, 0, 10, 20, false});
    bin.placeRect(BinRect{10, 0, 10, 10, false});
    QCOMPARE(bin.freeRectangles().size(), 1);
    const BinRect left = bin.freeRectangles().first();
    QCOMPARE(QRect(left.x, left.y, left.width, left.height), QRect(10, 10, 10, 10));
    // A 10 x 10 node in the last gap touches something on all its sides: the first rectangle on
    // the left, the second above, and the bin's walls on the right and below, 10 pixels each.
    QCOMPARE(bin.contactPointScore(10, 10, 10, 10), 10 + 10 + 10 + 10);
}

namespace {

// Checked against the placed nodes alone, not against another run of the same code:
// every free rectangle is free, could not grow, lies inside no other, and together they
// cover every free pixel of the side x side bin.
void verifyFreeList(const MaxRectsBinPack& bin, const QVector<bool>& used, int side, const QString& when)
{
    // Points outside the bin count as not free, so a wall stops growth in the check below just as
    // a placed node does. Pixels are stored row by row, as y * side + x.
    const auto isFree = [&](int x, int y) { return x >= 0 && y >= 0 && x < side && y < side && !used[y * side + x]; };
    // A strip with no width or height counts as free, so a free rectangle without area would fail
    // below as one that could grow.
    const auto allFree = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (!isFree(x, y))
                    return false;
        return true;
    };
    QVector<bool> covered(side * side, false);
    const QVector<BinRect>& freeList = bin.freeRectangles();
    for (const BinRect& free : freeList) {
        const QString where =
            QStringLiteral("%1, free %2,%3 %4x%5").arg(when).arg(free.x).arg(free.y).arg(free.width).arg(free.height);
        // Has to come before the fill at the end of the loop: it leaves the function for a
        // rectangle that reaches outside the bin, which would otherwise write past the end of
        // covered.
        QVERIFY2(allFree(free.x, free.y, free.width, free.height), qPrintable(where));
        // Tries a strip one pixel thick along each of the four sides. If a whole strip were free,
        // the rectangle could be extended that way and would not be maximal.
        QVERIFY2(!allFree(free.x - 1, free.y, 1, free.height) && !allFree(free.x + free.width, free.y, 1, free.height)
                     && !allFree(free.x, free.y - 1, free.width, 1)
                     && !allFree(free.x, free.y + free.height, free.width, 1),
                 qPrintable(where + QStringLiteral(" could grow")));
        // Comparing addresses leaves out just the rectangle itself, so a second entry with the
        // same numbers is still tested against it.
        for (const BinRect& other : freeList)
            QVERIFY2(&other == &free || !free.isContainedIn(other), qPrintable(where + QStringLiteral(" inside another")));
        for (int y = free.y; y < free.y + free.height; ++y)
            std::fill_n(covered.begin() + y * side + free.x, free.width, true);
    }
    // Looks for space that was lost when free rectangles were split or pruned; a hole here means
    // sprites could be refused although there is room.
    for (int i = 0; i < side * side; ++i) {
        if (!used[i] && !covered[i])
            QFAIL(qPrintable(QStringLiteral("%1: pixel %2,%3 free but in no free rectangle")
                                 .arg(when).arg(i % side).arg(i / side)));
    }
}

// Marks the node in the pixel map as it goes into the bin, so that the map stays an account of
// used space that owes nothing to the free list. The node has to lie inside the bin, since the
// fill has no bounds check.
void place(MaxRectsBinPack& bin, QVector<bool>& used, int side, const BinRect& node)
{
    bin.placeRect(node);
    for (int y = node.y; y < node.y + node.height; ++y)
        std::fill_n(used.begin() + y * side + node.x, node.width, true);
}

} // namespace

// Checks the free list after every placement, so a failure names the first step that broke it.
void TestLayoutAlgorithms::maxRectsFreeListStaysMaximalAndCoversTheFreeSpace()
{
    quint32 seed = 31337u;
    // Unsigned arithmetic wraps at 32 bits by definition. The upper 16 bits are reduced to 0 up to
    // below - 1, so below has to be greater than zero.
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(below));
    };
    const int side = 120;
    // The seed is not reset between the passes, so the bin without rotation gets other sizes than
    // the one with it.
    for (const bool rotation : {true, false}) {
        MaxRectsBinPack bin;
        bin.init(side, side, rotation);
        QVector<bool> used(side * side, false);
        for (int step = 0; step < 60; ++step) {
            int score1 = 0;
            int score2 = 0;
            // The rule changes with each step, from 1 to 5 and round again, so one bin sees
            // placements by all of them. Sides are 3 to 32 pixels.
            const BinRect node = bin.findPositionForNewNode(3 + next(30), 3 + next(30), 1 + step % 5, score1, score2);
            // A height of zero means that no place was found. This is expected towards the end: 60
            // nodes with sides of about 17 need more than the 14400 pixels of the bin.
            if (node.height == 0)
                continue;
            place(bin, used, side, node);
            verifyFreeList(bin, used, side, QStringLiteral("step %1").arg(step));
            // A failed check in the helper returns from the helper alone. Without this test the
            // loop would go on and bury the first failure under later ones.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Small nodes scattered over the bin leave many overlapping free rectangles; a large node
// over them splits each into pieces, many of which lie inside others.
void TestLayoutAlgorithms::maxRectsSplitOfManyRectanglesKeepsTheMaximalOnes()
{
    // The bin is large enough for free rectangles over 256 pixels both ways, which the
    // search for touched rectangles keeps apart.
    const int side = 640;
    for (const quint32 seed : {5u, 6u, 7u}) {
        MaxRectsBinPack bin;
        bin.init(side, side, false);
        QVector<bool> used(side * side, false);
        QRandomGenerator random{seed};
        // Positions up to 599 keep the 2 x 2 nodes inside the bin of 640. They are placed without
        // asking the bin for a position, so they may land anywhere, even on each other.
        for (int i = 0; i < 40; ++i)
            place(bin, used, side, BinRect{int(random.bounded(600)), int(random.bounded(600)), 2, 2});
        // Taken before the large node goes in, because the check is that this node met many free
        // rectangles at once. With few of them the split would prove little.
        const int before = bin.freeRectangles().size();
        // Covers 120 to 519 across and 160 to 439 down. What is left free lies in strips 120 wide
        // at the left and right, 160 high above and 200 high below, so no free rectangle stays
        // over 256 pixels both ways.
        place(bin, used, side, BinRect{120, 160, 400, 280});
        QVERIFY2(before > 60, qPrintable(QString::number(before)));
        verifyFreeList(bin, used, side, QStringLiteral("seed %1, after the large node").arg(seed));
        if (QTest::currentTestFailed())
            return;
    }
}

namespace {

// A fixed set of sprite sizes: small random ones with repeats, or a few hundred of
// varied sizes where common tile sizes recur, as in a game's folder of sprites.
QList<QSize> fixedSizes(bool varied)
{
    // Returns 172 sizes, or 366 when varied: 150 or 320 drawn ones, plus a repeat of every seventh
    // starting with the first.
    QList<QSize> sizes;
    quint32 seed = varied ? 987654u : 12345u;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int(seed >> 16);
    };
    const QList<QSize> common = {QSize(16, 16), QSize(32, 32), QSize(32, 64), QSize(64, 32), QSize(48, 48)};
    for (int i = 0; i < (varied ? 320 : 150); ++i) {
        // Two draws in five take a common tile size; the others are 4 to 90 wide and 4 to 74 high.
        // The plain set has widths of 3 to 31 and heights of 3 to 25.
        if (varied && next() % 5 < 2)
            sizes.append(common.at(next() % common.size()));
        else if (varied)
            sizes.append(QSize(4 + next() % 87, 4 + next() % 71));
        else
            sizes.append(QSize(3 + next() % 29, 3 + (next() >> 3) % 23));
        if (i % 7 == 0)
            sizes.append(sizes.last()); // equal sizes exercise the ties
    }
    return sizes;
}

// The reference: places the sprites one at a time into what the bin has left, each time
// scoring every remaining sprite against every free rectangle.
QVector<BinRect> fullScanPlacements(MaxRectsBinPack& reference, const QList<QSize>& sizes, int heuristic)
{
    // Works on the bin it is given and leaves it filled, so a second call goes on from there.
    QVector<BinRect> placed;
    QList<QSize> remaining = sizes;
    while (!remaining.isEmpty()) {
        // The scan relies on a size that fits nowhere getting INT_MAX for both scores: neither
        // comparison is then true and the index stays at -1. The node's height cannot serve as the
        // sign here, because sizes without area are valid input.
        int best1 = INT_MAX, best2 = INT_MAX, bestIndex = -1;
        BinRect bestNode;
        for (int i = 0; i < remaining.size(); ++i) {
            int s1 = 0, s2 = 0;
            const BinRect node = reference.findPositionForNewNode(remaining.at(i).width(), remaining.at(i).height(), heuristic, s1, s2);
            // Lower scores are better and the second one settles ties of the first. A full tie
            // stays with the earlier sprite in the list, so a faster search has to keep that
            // order.
            if (s1 < best1 || (s1 == best1 && s2 < best2)) {
                best1 = s1;
                best2 = s2;
                bestIndex = i;
                bestNode = node;
            }
        }
        // When nothing that remains has a place the run is over: placing more could only shrink
        // the free space.
        if (bestIndex < 0)
            break;
        reference.placeRect(bestNode);
        placed.append(bestNode);
        // Removes by position and keeps the others in order, which the tie rule above depends on.
        remaining.removeAt(bestIndex);
    }
    return placed;
}

// The same scan in a new, empty bin.
QVector<BinRect> fullScanPlacements(const QList<QSize>& sizes, const QSize& bin, int heuristic, bool rotation)
{
    MaxRectsBinPack reference;
    reference.init(bin.width(), bin.height(), rotation);
    return fullScanPlacements(reference, sizes, heuristic);
}

// Compares step by step, not as sets, so an equal layout reached in another order fails. The sizes
// are compared first, which also keeps the loop from reading past the shorter list.
void comparePlacements(const QVector<BinRect>& actual, const QVector<BinRect>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(QRect(actual.at(i).x, actual.at(i).y, actual.at(i).width, actual.at(i).height),
                 QRect(expected.at(i).x, expected.at(i).y, expected.at(i).width, expected.at(i).height));
        QCOMPARE(actual.at(i).rotated, expected.at(i).rotated);
    }
}

// Lays the sizes out by every heuristic, with and without rotation, and compares each
// layout with the full scan's; a failure names the set.
void compareEveryHeuristicWithFullScan(const QList<QSize>& sizes, const QSize& bin, quint32 set)
{
    // Walks the enum as consecutive numbers, so a rule added outside this span would not be
    // covered.
    for (int heuristic = MaxRectsBinPack::ShortSideFit; heuristic <= MaxRectsBinPack::ContactPoint; ++heuristic) {
        for (const bool rotation : {false, true}) {
            const QVector<BinRect> expected = fullScanPlacements(sizes, bin, heuristic, rotation);
            MaxRectsBinPack packer;
            packer.init(bin.width(), bin.height(), rotation);
            QVector<BinRect> actual;
            // Hands over bare sizes, while the tests on fixed sets hand over sprites, so both
            // forms of insert() are held to the same reference.
            packer.insert(sizes.toVector(), actual, heuristic);
            comparePlacements(actual, expected);
            // The comparison helper has already recorded what differs; this adds where, and its
            // return ends the set at the first mismatch.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("in set %1, heuristic %2, rotation %3")
                                     .arg(set).arg(heuristic).arg(rotation)));
        }
    }
}

} // namespace

// Four rows for each of the five rules: with and without rotation, each on the plain and on the
// varied set.
void TestLayoutAlgorithms::maxRectsMatchesFullScanOnFixedSets_data()
{
    QTest::addColumn<int>("heuristic");
    QTest::addColumn<bool>("rotation");
    QTest::addColumn<bool>("varied");
    QTest::addColumn<QSize>("bin");
    for (int h = 1; h <= 5; ++h) {
        QTest::newRow(qPrintable(QStringLiteral("%1 rotating").arg(h))) << h << true << false << QSize(200, 180);
        QTest::newRow(qPrintable(QStringLiteral("%1 upright").arg(h))) << h << false << false << QSize(200, 180);
        // Most of the varied set fits; the rest shows that the run ends alike as well.
        QTest::newRow(qPrintable(QStringLiteral("%1 varied rotating").arg(h))) << h << true << true << QSize(780, 700);
        QTest::newRow(qPrintable(QStringLiteral("%1 varied upright").arg(h))) << h << false << true << QSize(780, 700);
    }
}

// The expected list comes from trying every remaining size at each step, so whatever insert()
// remembers or skips to be faster must not change a single placement.
void TestLayoutAlgorithms::maxRectsMatchesFullScanOnFixedSets()
{
    QFETCH(int, heuristic);
    QFETCH(bool, rotation);
    QFETCH(bool, varied);
    QFETCH(QSize, bin);
    const QList<QSize> sizes = fixedSizes(varied);
    const QVector<BinRect> expected = fullScanPlacements(sizes, bin, heuristic, rotation);

    MaxRectsBinPack packer;
    packer.init(bin.width(), bin.height(), rotation);
    QVector<BinRect> actual;
    packer.insert(makeSprites(sizes), actual, heuristic);
    comparePlacements(actual, expected);
}

// Many small random sets in bins from roomy to too small, of varied shapes: the places
// where the layout may skip work differ from set to set.
void TestLayoutAlgorithms::maxRectsMatchesFullScanOnRandomSets()
{
    // The generator is seeded by the set's number, so a failing set can be run again from the
    // number in its message.
    for (quint32 seed = 1; seed <= 60; ++seed) {
        QRandomGenerator random{seed};
        const int count = 40 + int(random.bounded(160));
        const int maxSide = 4 + int(random.bounded(60));
        QList<QSize> sizes;
        qint64 area = 0;
        for (int i = 0; i < count; ++i) {
            // About one size in six repeats an earlier one to bring up ties. The check for an
            // empty list comes first because there is nothing to repeat yet on the first round.
            const QSize size = !sizes.isEmpty() && random.bounded(6) == 0
                ? sizes.at(int(random.bounded(sizes.size())))
                : QSize(1 + int(random.bounded(maxSide)), 1 + int(random.bounded(maxSide)));
            sizes.append(size);
            area += qint64(size.width()) * size.height();
        }
        // The sprites' share of the bin's area, from 0.8 up to just under 1.15. Above 1 the bin is
        // smaller than its sprites together, so some have to be left out.
        const double fill = 0.8 + random.bounded(0.35);
        const double aspect = 0.4 + random.bounded(2.0);
        // With this width and the height below, width over height comes out as the aspect: an area
        // of 8000 at a fill of 0.8 asks for 10000 pixels, and an aspect of 1.44 makes that 120 x
        // 83. The lower bound of maxSide lets the largest sprite fit the empty bin.
        const int width = std::max(maxSide, int(std::sqrt(double(area) / fill * aspect)));
        const QSize bin(width, std::max(maxSide, int(double(area) / fill / width)));
        compareEveryHeuristicWithFullScan(sizes, bin, seed);
        if (QTest::currentTestFailed())
            return;
    }
}

// Sprites that failed to load, or are empty, have sizes with no area (even -1 x -1);
// they still go where a full scan puts them, also among sprites with an area.
void TestLayoutAlgorithms::maxRectsMatchesFullScanWithSizesWithoutArea()
{
    const QSize withoutArea[] = {QSize(0, 0), QSize(-1, -1), QSize(0, 7), QSize(9, 0)};
    // Odd sets in roomy bins with all kinds of sizes without area; even ones small and
    // crowded with -1 x -1 sprites, whose contact scores the edges of nodes that only
    // meet their rectangle at a corner change. Set 1208 once caught such a change.
    QList<quint32> seeds;
    for (quint32 seed = 1; seed <= 60; ++seed)
        seeds.append(seed);
    seeds.append(1208);
    for (const quint32 seed : qAsConst(seeds)) {
        QRandomGenerator random{seed};
        // Even seeds make the crowded sets, so the added 1208 is one of them.
        const bool crowded = seed % 2 == 0;
        QList<QSize> sizes;
        // In crowded sets about a third of the sizes are -1 x -1 and the rest have sides up to 8,
        // in bins of 10 to 39. Otherwise about a fifth have no area and the rest have sides up to
        // 30, in bins of 60 to 209.
        for (int i = 0; i < 60; ++i) {
            if (crowded) {
                sizes.append(random.bounded(3) == 0 ? QSize(-1, -1)
                                                    : QSize(1 + int(random.bounded(8)), 1 + int(random.bounded(8))));
            } else {
                sizes.append(random.bounded(5) == 0 ? withoutArea[random.bounded(4)]
                                                    : QSize(1 + int(random.bounded(30)), 1 + int(random.bounded(30))));
            }
        }
        const QSize bin = crowded ? QSize(10 + int(random.bounded(30)), 10 + int(random.bounded(30)))
                                  : QSize(60 + int(random.bounded(150)), 60 + int(random.bounded(150)));
        compareEveryHeuristicWithFullScan(sizes, bin, seed);
        if (QTest::currentTestFailed())
            return;
    }
}

// Rows named by one number use the same rule for both runs; the others change the rule between
// them.
void TestLayoutAlgorithms::maxRectsSecondInsertContinuesLikeFullScan_data()
{
    QTest::addColumn<int>("firstHeuristic");
    QTest::addColumn<int>("heuristic");
    for (int h = 1; h <= 5; ++h)
        QTest::newRow(qPrintable(QString::number(h))) << h << h;
    // Only contact scores read the placed rectangles' edges: a run by another rule must
    // leave them for the next.
    QTest::newRow("1 then 5") << 1 << 5;
    QTest::newRow("4 then 5") << 4 << 5;
    QTest::newRow("5 then 3") << 5 << 3;
}

// What one run leaves behind besides the placed and the free rectangles must not steer
// the next run into the same bin.
void TestLayoutAlgorithms::maxRectsSecondInsertContinuesLikeFullScan()
{
    // The varied set is cut in two and both halves go into one bin, once by the full scan and once
    // by insert(). Sprites that found no place in the first half are not offered again on either
    // side.
    QFETCH(int, firstHeuristic);
    QFETCH(int, heuristic);
    const QList<QSize> sizes = fixedSizes(true);
    const QList<QSize> firstHalf = sizes.mid(0, sizes.size() / 2);
    const QList<QSize> secondHalf = sizes.mid(sizes.size() / 2);
    const QSize bin(780, 700);

    MaxRectsBinPack reference;
    reference.init(bin.width(), bin.height(), true);
    // The result is dropped on purpose: the call is made for what it leaves in the reference bin.
    fullScanPlacements(reference, firstHalf, firstHeuristic);
    const QVector<BinRect> expected = fullScanPlacements(reference, secondHalf, heuristic);

    MaxRectsBinPack packer;
    packer.init(bin.width(), bin.height(), true);
    QVector<BinRect> placed;
    packer.insert(makeSprites(firstHalf), placed, firstHeuristic);
    // The same vector is passed to both runs and then compared with the second half's placements
    // alone, so insert() has to replace its contents and not append to them.
    packer.insert(makeSprites(secondHalf), placed, heuristic);
    comparePlacements(placed, expected);
}

// A run that may stop once not every sprite fits is the same run up to there: complete
// runs are unchanged and failing ones keep a first part of their placements.
void TestLayoutAlgorithms::maxRectsStopWhenNotAllFitOnlyCutsFailingRuns()
{
    // Runs each case twice, with and without permission to stop, and requires the stopped list to
    // be the beginning of the full one.
    const QList<QSize> sizes = fixedSizes(true);
    const QList<Sprite> sprites = makeSprites(sizes);
    qint64 total = 0;
    for (const QSize& size : sizes)
        total += qint64(size.width()) * size.height();
    // Sets up a new bin for each call, so the two runs of a pair start from the same state.
    const auto run = [&sprites](const QSize& bin, int heuristic, bool rotation, bool stop) {
        MaxRectsBinPack packer;
        packer.init(bin.width(), bin.height(), rotation);
        packer.setStopWhenNotAllFit(stop);
        QVector<BinRect> placed;
        packer.insert(sprites, placed, heuristic);
        return placed;
    };
    int completeRuns = 0;
    int cutRuns = 0;
    // The fill sets the height: at 0.80 the bin has a quarter more area than the sprites need, at
    // 1.0 it has none to spare. The lower values should give complete runs and the upper ones runs
    // that get cut.
    for (const double fill : {0.80, 0.90, 0.95, 0.98, 1.0}) {
        const int width = 780;
        const QSize bin(width, int(double(total) / fill / width));
        for (int heuristic = 1; heuristic <= 5; ++heuristic) {
            for (const bool rotation : {true, false}) {
                const QString row =
                    QStringLiteral("fill %1, rule %2, rotation %3").arg(fill).arg(heuristic).arg(rotation);
                const QVector<BinRect> full = run(bin, heuristic, rotation, false);
                const QVector<BinRect> stopped = run(bin, heuristic, rotation, true);
                // Also guards the loop below, which reads the full run at the indices of the
                // stopped one.
                QVERIFY2(stopped.size() <= full.size(), qPrintable(row));
                for (int i = 0; i < stopped.size(); ++i) {
                    const BinRect& a = stopped.at(i);
                    const BinRect& b = full.at(i);
                    QVERIFY2(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height
                                 && a.rotated == b.rotated, qPrintable(row));
                }
                // A complete run must not be cut at all. A failing run is counted only if it
                // really stopped sooner, since it may also find out too late to save anything.
                if (full.size() == sizes.size()) {
                    QCOMPARE(stopped.size(), full.size());
                    ++completeRuns;
                } else if (stopped.size() < full.size()) {
                    ++cutRuns;
                }
            }
        }
    }
    // Without both counters the test could pass on runs that were all complete or were never cut,
    // and so show nothing about stopping.
    QVERIFY(completeRuns > 0);
    QVERIFY(cutRuns > 0);
}

void TestLayoutAlgorithms::rectangleUnionCountsOverlapsOnce_data()
{
    // The metatype declared for BinRect is what lets a vector of them be a table column.
    QTest::addColumn<QVector<BinRect>>("rectangles");
    QTest::addColumn<qint64>("area");
    QTest::newRow("none") << QVector<BinRect>{} << qint64(0);
    QTest::newRow("one") << QVector<BinRect>{{2, 3, 4, 5}} << qint64(20);
    QTest::newRow("apart") << QVector<BinRect>{{0, 0, 2, 2}, {5, 5, 3, 1}} << qint64(7);
    QTest::newRow("side by side") << QVector<BinRect>{{0, 0, 2, 2}, {2, 0, 2, 2}} << qint64(8);
    // Two squares of 16 share a 2 x 2 corner: 16 + 16 - 4 = 28.
    QTest::newRow("overlapping") << QVector<BinRect>{{0, 0, 4, 4}, {2, 2, 4, 4}} << qint64(28);
    // Holds both a rectangle within another and an exact repeat of the outer one; neither may add
    // to the 100.
    QTest::newRow("inside") << QVector<BinRect>{{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}} << qint64(100);
    // The bars cover 20 each and share the 2 x 2 square at (4, 4), so 36 remain.
    QTest::newRow("cross") << QVector<BinRect>{{0, 4, 10, 2}, {4, 0, 2, 10}} << qint64(36);
    // The first has no width and the second no height; they add nothing and must not disturb the
    // one that has an area.
    QTest::newRow("empty ones") << QVector<BinRect>{{0, 0, 0, 5}, {1, 1, 3, 0}, {1, 1, 1, 1}} << qint64(1);
}

// Copies the row's rectangles into a std::vector, the type that area() is called with.
void TestLayoutAlgorithms::rectangleUnionCountsOverlapsOnce()
{
    QFETCH(QVector<BinRect>, rectangles);
    QFETCH(qint64, area);
    QCOMPARE(RectangleUnion::area(std::vector<BinRect>(rectangles.cbegin(), rectangles.cend())), area);
}

// Many overlapping ones.
void TestLayoutAlgorithms::rectangleUnionMatchesACountOfCoveredCells()
{
    // Marks the rectangles on a grid of cells and counts the cells, which gives the area without
    // any of the union's own geometry.
    quint32 seed = 777u;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(below));
    };
    std::vector<BinRect> many;
    QVector<bool> covered(60 * 50, false);
    for (int i = 0; i < 40; ++i) {
        // Starts below 50 and 40 with sides of at most 10 keep each rectangle inside the 60 x 50
        // grid, so the fill below stays in its row.
        const BinRect rect{next(50), next(40), 1 + next(10), 1 + next(10)};
        many.push_back(rect);
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            std::fill_n(covered.begin() + y * 60 + rect.x, rect.width, true);
    }
    QCOMPARE(RectangleUnion::area(many), qint64(covered.count(true)));
}

// The frontier answers whether any of its sizes fits a given space. It is used in a fixed order
// here: add the sizes, call finish(), then ask.
void TestLayoutAlgorithms::sizeFrontierAgreesWithTryingEverySize()
{
    quint32 seed = 4242u;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(below));
    };
    for (const bool rotation : {true, false}) {
        QList<QSize> sizes;
        SizeFrontier frontier(rotation);
        for (int i = 0; i < 30; ++i) {
            sizes.append(QSize(1 + next(40), 1 + next(40)));
            frontier.add(sizes.last().width(), sizes.last().height());
        }
        frontier.finish();
        // Queries start at 0, where nothing fits because sides are at least 1, and go past the
        // largest side of 40, so both ends of the range are tried.
        for (int width = 0; width <= 45; ++width) {
            for (int height = 0; height <= 45; ++height) {
                // With rotation a size may also fit on its side: 30 x 10 does not fit 12 x 35
                // upright, but turned it needs 10 x 30 and does.
                const bool expected = std::any_of(sizes.cbegin(), sizes.cend(), [&](const QSize& size) {
                    return (size.width() <= width && size.height() <= height)
                        || (rotation && size.height() <= width && size.width() <= height);
                });
                QVERIFY2(frontier.fitsSome(width, height) == expected,
                         qPrintable(QStringLiteral("%1x%2, rotation %3").arg(width).arg(height).arg(rotation)));
            }
        }
    }
    // A frontier without sizes has to answer no for any space instead of reading an entry that is
    // not there.
    SizeFrontier none(true);
    none.finish();
    QVERIFY(!none.fitsSome(100, 100));
}

void TestLayoutAlgorithms::freeRectangleBandsFindWhatTouchesAnArea()
{
    // Coordinates on a coarse grid put many edges on the borders between bands.
    QRandomGenerator random{7};
    // Gives multiples of 8 from 0 up to most, rounded down: 590 gives at most 584. The argument
    // must not be negative, which the largest sizes below respect.
    const auto coordinate = [&random](int most) { return 8 * int(random.bounded(most / 8 + 1)); };
    FreeRectangleBands bands;
    bands.reset(600, 500);
    // Indexed by rectangle id. Ids start at 1, so the first entry is a placeholder that keeps ids
    // and positions equal.
    std::vector<quint8> alive(1, 0);
    QVector<BinRect> all;
    // Tall slivers, wide ones, and a few large both ways.
    for (quint32 id = 1; id <= 300; ++id) {
        // One kind in five is a tall sliver up to 8 wide, one is large with both sides at least
        // 260, and the other three are up to 304 wide and 40 high.
        const int kind = int(random.bounded(5));
        const bool sliver = kind == 0;
        const bool large = kind == 4;
        const int width = sliver ? 1 + int(random.bounded(8)) : large ? 260 + coordinate(300) : 8 + coordinate(300);
        const int height = sliver ? 8 + coordinate(250) : large ? 260 + coordinate(200) : 1 + int(random.bounded(40));
        const BinRect rect{coordinate(600 - width), coordinate(500 - height), width, height, false, id};
        bands.add(rect);
        all.append(rect);
        // About a quarter start as dead. They are added to the bands all the same, so a search has
        // to leave them out by this table.
        alive.push_back(random.bounded(4) != 0);
    }
    for (int search = 0; search < 200; ++search) {
        const int left = coordinate(590);
        const int top = coordinate(490);
        const int right = left + int(random.bounded(80));
        const int bottom = top + int(random.bounded(80));
        std::vector<BinRect> found;
        bands.collect(left, top, right, bottom, alive, found);
        QList<quint32> foundIds;
        for (const BinRect& rect : found)
            foundIds.append(rect.id);
        // The order in which a search reports is not part of the rule, so the ids are sorted.
        // Repeats are kept: a rectangle that lies in several bands and is reported twice fails the
        // comparison.
        std::sort(foundIds.begin(), foundIds.end());
        QList<quint32> expected;
        for (const BinRect& rect : qAsConst(all)) {
            // Both ends count, so a shared edge is a hit without any shared area: a rectangle at x
            // = 16 with a width of 8 ends at 24 and is found by a search whose left is 24.
            if (alive[rect.id] && rect.x <= right && rect.x + rect.width >= left && rect.y <= bottom
                && rect.y + rect.height >= top)
                expected.append(rect.id);
        }
        QCOMPARE(foundIds, expected);
        // Some go between searches.
        alive[1 + random.bounded(300)] = 0;
    }
}

using EdgeList = QVector<QPair<int, int>>;

// The rows place edges before, across and beyond the ends of the range, with and without gaps, and
// list them in either order.
void TestLayoutAlgorithms::contactPiecesMeasureLikeTheIndex_data()
{
    // Edges at one coordinate, read over [10, 60].
    QTest::addColumn<EdgeList>("edges");
    QTest::newRow("no edges") << EdgeList{};
    QTest::newRow("two edges in a row from before the corner") << EdgeList{{0, 20}, {20, 35}};
    QTest::newRow("the same, listed the other way round") << EdgeList{{20, 35}, {0, 20}};
    QTest::newRow("a break, then more") << EdgeList{{10, 20}, {30, 45}};
    QTest::newRow("cover starts further on") << EdgeList{{25, 70}};
    // These edges meet the range in its end points alone and share no length with it.
    QTest::newRow("touching only the ends") << EdgeList{{0, 10}, {60, 80}};
    QTest::newRow("all of it") << EdgeList{{0, 100}};
}

// The edges along a free rectangle's side, collected once, give what the index gives for
// every length of a sprite side from the corner.
void TestLayoutAlgorithms::contactPiecesMeasureLikeTheIndex()
{
    // The alias for the list type is needed here, because the comma in QPair<int, int> would split
    // the macro's arguments.
    QFETCH(EdgeList, edges);
    ContactEdgeIndex index;
    // The index is sized before edges are added; the edges of the row all lie at coordinate 5 and
    // within 0 to 100.
    index.reset(100);
    for (const auto& edge : edges)
        index.add(5, edge.first, edge.second);
    std::vector<ContactEdgeIndex::Piece> pieces;
    // Collected once for the whole side from 10 to 60, then reused for all the lengths below.
    index.collectPieces(5, 10, 60, pieces);
    // The two calls count differently: coveredOf() takes a length from the corner, coveredLength()
    // an absolute end, so a length of 20 is asked of the index as 10 to 30. The last length, 50,
    // is the whole side.
    for (int length = 0; length <= 50; ++length)
        QCOMPARE(ContactEdgeIndex::coveredOf(pieces, length), index.coveredLength(5, 10, 10 + length));
}

// Goes through the registry, so an algorithm added there has to keep aliases as well.
void TestLayoutAlgorithms::aliasesTravelWithTheirSprite()
{
    Sprite main = makeSprite(QStringLiteral("a"), 8, 8);
    main.addAlias(makeSprite(QStringLiteral("b"), 8, 8));
    for (const Algorithm* algorithm : AlgorithmRegistry::instance().algorithms()) {
        const PackedResult placed = algorithm->pack(input({main}, QSize(16, 16)));
        // allSprites() lists the alias as an entry of its own after its sprite.
        QCOMPARE(placed.textures().first().allSprites().size(), 2);
        QVERIFY(placed.textures().first().allSprites().at(1).isAlias());
        const PackedResult left = algorithm->pack(input({main}, QSize(4, 4)));
        // Among the sprites left out the alias is not an entry but stays attached to its sprite,
        // so the count is 1.
        QCOMPARE(left.notPacked().size(), 1);
        QCOMPARE(left.notPacked().first().aliases().size(), 1);
    }
}

// Two sprites of 32 fill a row of 64 exactly, so meeting the edge is allowed without padding; the
// third starts the next row at y = 32.
void TestLayoutAlgorithms::basicRows()
{
    const QList<Sprite> sprites = makeSprites({QSize(32, 32), QSize(32, 32), QSize(32, 32), QSize(32, 32)});
    const PackedResult result = AlgorithmBasic().pack(input(sprites, QSize(64, 64), AlgorithmBasicSettings::Name));
    QList<QPoint> positions;
    const QList<PackedSprite> placed = result.textures().first().sprites();
    for (const PackedSprite& sprite : placed)
        positions.append(sprite.position());
    QCOMPARE(positions, QList<QPoint>({QPoint(0, 0), QPoint(32, 0), QPoint(0, 32), QPoint(32, 32)}));
}

void TestLayoutAlgorithms::basicWideSpriteSkipped()
{
    // s000 fills part of the row, s001 is too wide for any row, s002 still fits in the row.
    const QList<Sprite> sprites = makeSprites({QSize(40, 10), QSize(80, 10), QSize(20, 10)});
    const PackedResult result = AlgorithmBasic().pack(input(sprites, QSize(64, 64), AlgorithmBasicSettings::Name));
    QCOMPARE(result.notPacked().size(), 1);
    QCOMPARE(result.notPacked().first().name(), QStringLiteral("s001"));
    // The row goes on where s000 ended: 40 + 20 = 60 still fits in 64. A skipped sprite must
    // neither end the row nor take space in it.
    QCOMPARE(result.spritesByIndex().value(sprites.at(2).serial()).position(), QPoint(40, 0));
}

// Any size is allowed here, so the texture shrinks to what is used: 2 + 60 + 2 = 64 across and 2 +
// 20 + 2 = 24 down, instead of the 64 offered.
void TestLayoutAlgorithms::basicPaddingAndAnySize()
{
    const QList<Sprite> sprites = makeSprites({QSize(60, 20)}, 2);
    const PackedResult result = AlgorithmBasic().pack(input(sprites, QSize(64, 64), AlgorithmBasicSettings::Name, 2, 2));
    QVERIFY(result.allPacked());
    QCOMPARE(result.textures().first().sprites().first().position(), QPoint(2, 2));
    QCOMPARE(result.textures().first().size(), QSize(64, 24));
}

// With a shape padding of 2 and no border, a sprite as wide as the texture is left out, though the
// same width without padding would meet the edge exactly.
void TestLayoutAlgorithms::basicFullWidthRejected()
{
    const QList<Sprite> sprites = makeSprites({QSize(64, 10)}, 2);
    const PackedResult result = AlgorithmBasic().pack(input(sprites, QSize(64, 64), AlgorithmBasicSettings::Name, 0, 2));
    QCOMPARE(result.notPacked().size(), 1);
    // The sprite left out still carries a position, so having one does not show that a sprite was
    // placed.
    QVERIFY(result.notPacked().first().hasPosition());
}

// Best may choose among sort orders but must not end up with a larger total area than sorting by
// name.
void TestLayoutAlgorithms::basicBestKeepsSmallerComplete()
{
    // By name the tall sprite comes first and leaves a high row; by width the layout is smaller.
    const QList<Sprite> sprites = makeSprites({QSize(10, 40), QSize(30, 10), QSize(30, 10), QSize(30, 10)});
    const PackedResult byName = AlgorithmBasic().pack(input(sprites, QSize(60, 60), AlgorithmBasicSettings::Name));
    const PackedResult best = AlgorithmBasic().pack(input(sprites, QSize(60, 60), AlgorithmBasicSettings::Best));
    QVERIFY(best.allPacked());
    // Allows a tie, since the rule is that Best is no worse, not that it is smaller.
    QVERIFY(best.totalArea() <= byName.totalArea());
    PackerInput pot = input(sprites, QSize(64, 64), AlgorithmBasicSettings::Best);
    pot.setSizeConstraints(AlgorithmSettings::POT);
    // The first name in the list shows which order was kept: s000 leads when the sprites are
    // sorted by name.
    QCOMPARE(AlgorithmBasic().pack(pot).textures().first().sprites().first().name(), QStringLiteral("s000"));
}

// Without sprites a result still has one texture, so callers can take the first, and it counts as
// fully packed.
void TestLayoutAlgorithms::emptyInput()
{
    PackerInput in = input({}, QSize(32, 32), AlgorithmBasicSettings::Name, 2, 1);
    const PackedResult maxRects = AlgorithmMaxRects().pack(in);
    QCOMPARE(maxRects.textures().first().size(), QSize(32, 32));
    QVERIFY(maxRects.allPacked());
    // The two packers differ here: MaxRects keeps the offered 32 x 32, while Basic shrinks to 1 x
    // 1, without the border and never to zero.
    QCOMPARE(AlgorithmBasic().pack(in).textures().first().size(), QSize(1, 1));
    // Changes the same input after the earlier results were taken. With powers of two Basic keeps
    // the offered size instead of shrinking.
    in.setSizeConstraints(AlgorithmSettings::POT);
    QCOMPARE(AlgorithmBasic().pack(in).textures().first().size(), QSize(32, 32));
}

// Runs the slots with a core application, so no display is needed. The .moc file has to be
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestLayoutAlgorithms)
#include "tst_layoutalgorithms.moc"
