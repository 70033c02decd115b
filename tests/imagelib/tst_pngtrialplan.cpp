// Preset tables, trial sets and the order and number of trials of the PNG optimiser's search.

#include "PngTestFile.h"

#include "imagelib/pngoptimizer/PngOptimizerFailure.h"
#include "imagelib/pngoptimizer/PngTrialPlan.h"

#include <QtTest>

Q_DECLARE_METATYPE(PngTrialParams)

namespace {

// Each value becomes one bit, so bits({0, 5}) is 0x21. Values must lie in 0 to 31, the width of
// the shifted number; a repeated value changes nothing.
quint32 bits(std::initializer_list<int> values)
{
    quint32 set = 0;
    for (int v : values)
        set |= 1u << v;
    return set;
}

// Both x * 5 and y * 5 stay below 256 for 48 x 48 pixels, so all 2304 colours differ, far more
// than the 256 a palette holds. Alpha runs from 0 to 188, so no pixel is opaque. This is what lets
// the trial test expect no reductions.
QByteArray colourfulImage(bool withAlpha)
{
    return PngTestFile(48, 48, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB)
        .fill([withAlpha](int x, int y) {
            QByteArray pixel;
            pixel += char(x * 5);
            pixel += char(y * 5);
            pixel += char((x * y) & 0xFF);
            if (withAlpha)
                pixel += char((x + y) * 2);
            return pixel;
        })
        .build();
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with _data first to
// fill its rows. The slots need no order among themselves, as each builds its own plan or engine.
class TestPngTrialPlan : public QObject
{
    Q_OBJECT

private slots:
    void presetTable_data();
    void presetTable();
    void rangeSetText_data();
    void rangeSetText();
    void userSetsAndPreset();
    void userSetWithoutValidValueFails();
    void defaultsForPaletteImages();
    void trialsOfRgbAndRgbaImages_data();
    void trialsOfRgbAndRgbaImages();
    void presetTwoOrderOnRgba();
    void tieGoesToLaterTrialOnlyAfterDeflateStrategies_data();
    void tieGoesToLaterTrialOnlyAfterDeflateStrategies();
};

void TestPngTrialPlan::presetTable_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint32>("compressionLevels");
    QTest::addColumn<quint32>("memoryLevels");
    QTest::addColumn<quint32>("strategies");
    QTest::addColumn<quint32>("filters");

    // The table holds raw sets, not limited to values that exist: a plan built from level 2 cuts
    // the strategies down to 0xF, as userSetsAndPreset checks.
    const quint32 all = 0xFFFFFFFF;
    const quint32 oneToNine = bits({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Levels 0 and 1 have empty sets throughout. What level 1 then tries comes from the defaults
    // for the kind of image, see defaultsForPaletteImages.
    QTest::newRow("0") << 0 << 0u << 0u << 0u << 0u;
    QTest::newRow("1") << 1 << 0u << 0u << 0u << 0u;
    QTest::newRow("2") << 2 << bits({9}) << bits({8}) << all << bits({0, 5});
    QTest::newRow("3") << 3 << bits({9}) << bits({8, 9}) << all << bits({0, 5});
    QTest::newRow("4") << 4 << bits({9}) << bits({8}) << all << all;
    QTest::newRow("5") << 5 << bits({9}) << bits({8, 9}) << all << all;
    QTest::newRow("6") << 6 << oneToNine << bits({8}) << all << all;
    QTest::newRow("7") << 7 << oneToNine << bits({8, 9}) << all << all;
    QTest::newRow("below 0 is 2") << -1 << bits({9}) << bits({8}) << all << bits({0, 5});
    QTest::newRow("above 7 is 7") << 12 << oneToNine << bits({8, 9}) << all << all;
}

void TestPngTrialPlan::presetTable()
{
    QFETCH(int, level);
    QFETCH(quint32, compressionLevels);
    QFETCH(quint32, memoryLevels);
    QFETCH(quint32, strategies);
    QFETCH(quint32, filters);
    QCOMPARE(PngTrialPlan::presetSet(level, PngTrialPlan::CompressionLevels), compressionLevels);
    QCOMPARE(PngTrialPlan::presetSet(level, PngTrialPlan::MemoryLevels), memoryLevels);
    QCOMPARE(PngTrialPlan::presetSet(level, PngTrialPlan::Strategies), strategies);
    QCOMPARE(PngTrialPlan::presetSet(level, PngTrialPlan::Filters), filters);
}

void TestPngTrialPlan::rangeSetText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("set");
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("one") << "9" << bits({9});
    QTest::newRow("list") << "0,5" << bits({0, 5});
    QTest::newRow("semicolon and spaces") << " 1 ; 3" << bits({1, 3});
    QTest::newRow("range") << "8-9" << bits({8, 9});
    // A range without an end runs up to 31, the highest bit of the set.
    QTest::newRow("open range") << "29-" << bits({29, 30, 31});
    QTest::newRow("reversed range adds nothing") << "3-1,4" << bits({4});
    QTest::newRow("above 31 counts as 31") << "40" << bits({31});
}

void TestPngTrialPlan::rangeSetText()
{
    QFETCH(QString, text);
    QFETCH(quint32, set);
    QCOMPARE(PngTrialPlan::parseRangeSet(text), set);
}

void TestPngTrialPlan::userSetsAndPreset()
{
    PngOptimizerOptions options;
    options.compressionLevels = bits({3});
    options.filters = bits({2, 7});   // 7 is no filter and is dropped

    // With -1 the user's sets stand alone: compression level 3 is not joined by the 9 from the
    // table of level 2, which only steps in where a set is empty.
    options.presetLevel = -1;
    const PngTrialPlan alone(options, false);
    QCOMPARE(alone.set(PngTrialPlan::CompressionLevels), bits({3}));
    QCOMPARE(alone.set(PngTrialPlan::Filters), bits({2}));
    QCOMPARE(alone.set(PngTrialPlan::Strategies), 0xFu);   // the table of level 2 fills empty sets

    // With a real preset the two sets are united: {3} and {9} give {3, 9}, and the filters {2, 7}
    // and {0, 5} give {0, 2, 5} once 7 is dropped.
    options.presetLevel = 2;
    const PngTrialPlan joined(options, false);
    QCOMPARE(joined.set(PngTrialPlan::CompressionLevels), bits({3, 9}));
    QCOMPARE(joined.set(PngTrialPlan::Filters), bits({0, 2, 5}));
}

void TestPngTrialPlan::userSetWithoutValidValueFails()
{
    PngOptimizerOptions options;
    // Bit 0 is set, so the set is not empty and no table fills it; but level 0 is not among the
    // valid ones, and nothing is left to try. That must throw instead of giving a plan without
    // trials.
    options.compressionLevels = bits({0});
    try {
        PngTrialPlan plan(options, false);
        QFAIL("a set of level 0 alone was accepted");
    } catch (const PngOptimizerFailure& failure) {
        QCOMPARE(failure.message, QStringLiteral("Iteration parameter(s) out of range"));
    }
}

void TestPngTrialPlan::defaultsForPaletteImages()
{
    // The second argument tells a palette image from others. Preset 1 leaves the sets empty, so it
    // alone decides between strategy 0 with filter 0 and strategy 1 with filter 5. The four
    // numbers are compression level, memory level, strategy and filter.
    const PngTrialPlan palette(presetOptions(1), true);
    QCOMPARE(palette.trials(), (QVector<PngTrialParams>{{9, 8, 0, 0}}));
    const PngTrialPlan rgb(presetOptions(1), false);
    QCOMPARE(rgb.trials(), (QVector<PngTrialParams>{{9, 8, 1, 5}}));
}

void TestPngTrialPlan::trialsOfRgbAndRgbaImages_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("trials");
    // Indexed by preset level. Level 4 gives 1 memory level x 4 strategies x 6 filters = 24. Level
    // 6 gives 120, not 9 x 24 = 216: per filter that is 20 trials, which fits nine compression
    // levels for strategies 0 and 1 and a single one for 2 and 3. Levels 3, 5 and 7 double the
    // count before them with a second memory level.
    const int counts[] = {0, 1, 8, 16, 24, 48, 120, 240};
    for (int level = 0; level <= 7; ++level) {
        QTest::addRow("RGB, level %d", level) << level << false << counts[level];
        QTest::addRow("RGBA, level %d", level) << level << true << counts[level];
    }
}

// The engine runs exactly the trials of its plan, in the plan's order, on real images.
void TestPngTrialPlan::trialsOfRgbAndRgbaImages()
{
    QFETCH(int, level);
    QFETCH(bool, alpha);
    QFETCH(int, trials);

    PngOptimizerEngine engine(presetOptions(level));
    QString error;
    optimizePng(engine, colourfulImage(alpha), &error);
    QVERIFY2(error.isNull(), qPrintable(error));
    // The plan compared below is built for an image without palette. A reduction could change the
    // kind of image and with it the default trial.
    QCOMPARE(engine.reductions(), 0);
    QCOMPARE(engine.trials().size(), trials);
    // Level 0 records no trial although its table equals that of level 1, so the comparison with a
    // plan starts at level 1.
    if (level == 0)
        return;
    QCOMPARE(engine.trialCount(), trials);
    QVector<PngTrialParams> run;
    for (const PngTrialRecord& record : engine.trials())
        run.append(record.params);
    QCOMPARE(run, PngTrialPlan(presetOptions(level), false).trials());
    if (level == 1)
        QCOMPARE(run.first(), (PngTrialParams{9, 8, 1, 5}));
}

void TestPngTrialPlan::presetTwoOrderOnRgba()
{
    // The filter changes slowest and the strategy fastest. Strategy 2 runs at compression level 1
    // although the set holds only 9, because Huffman-only coding searches no matches and the level
    // makes no difference to it.
    const QVector<PngTrialParams> expected = {{9, 8, 0, 0}, {9, 8, 1, 0}, {1, 8, 2, 0}, {9, 8, 3, 0},
                                              {9, 8, 0, 5}, {9, 8, 1, 5}, {1, 8, 2, 5}, {9, 8, 3, 5}};
    QCOMPARE(PngTrialPlan(presetOptions(2), false).trials(), expected);
    QCOMPARE(PngTrialPlan(presetOptions(2), false).trialCount(), 8);
}

void TestPngTrialPlan::tieGoesToLaterTrialOnlyAfterDeflateStrategies_data()
{
    QTest::addColumn<quint32>("size");
    QTest::addColumn<quint32>("best");
    QTest::addColumn<int>("bestStrategy");
    QTest::addColumn<bool>("replaces");
    // The strategy is that of the best trial so far, not of the new one. The first two rows pair
    // each size with the strategy that would decide a tie the other way, so they pass only if the
    // size is looked at first.
    QTest::newRow("smaller") << 10u << 11u << 2 << true;
    QTest::newRow("larger") << 12u << 11u << 0 << false;
    QTest::newRow("equal after default") << 11u << 11u << 0 << true;
    QTest::newRow("equal after filtered") << 11u << 11u << 1 << true;
    QTest::newRow("equal after Huffman only") << 11u << 11u << 2 << false;
    QTest::newRow("equal after run-length") << 11u << 11u << 3 << false;
}

void TestPngTrialPlan::tieGoesToLaterTrialOnlyAfterDeflateStrategies()
{
    QFETCH(quint32, size);
    QFETCH(quint32, best);
    QFETCH(int, bestStrategy);
    QFETCH(bool, replaces);
    QCOMPARE(PngTrialPlan::replacesBest(size, best, bestStrategy), replaces);
}

QTEST_GUILESS_MAIN(TestPngTrialPlan)
#include "tst_pngtrialplan.moc"
