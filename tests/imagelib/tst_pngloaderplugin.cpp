// The PNG plug-in of the image loader: its option descriptors, how a save's options reach the
// optimiser, and how failures leave it.

#include "imagelib/ImageLoader.h"
#include "settings/core/Error.h"
#include "imagelib/plugins/PNGLoaderPlugin.h"
#include "imagelib/pngoptimizer/PngOptimizerOptions.h"
#include "imagelib/pngoptimizer/QPNGOptimizer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace QtUniversalImageLoader;

namespace {

// Alpha runs from 128 to 151, so no pixel is fully transparent or fully opaque, and each colour
// stays meaningful in a round trip. Only blue needs the mask: 23 * 15 is 345, kept as 89.
QImage testImage()
{
    QImage image(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 10, y * 15, (x * y) & 0xFF, 128 + x));
    }
    return image;
}

// Runs only the mapping from options to optimiser settings, with no image or file involved. The
// result is returned by value because the optimizer ends with this function.
PngOptimizerOptions configured(const ImageLoaderOptions& options)
{
    QPNGOptimizer optimizer(-1);
    PNGLoaderPlugin::configure(optimizer, options);
    return optimizer.options();
}

} // namespace

// The tests look at the plug-in from three sides: its descriptors as a user interface would read
// them, the settings that configure derives from a set of options, and real saves into temporary
// directories, both directly and through ImageLoader.
class TestPngLoaderPlugin : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void descriptors_data();
    void descriptors();
    void filterEntries();
    void optionMapping();
    void refusedOptionValuesPassThrough();
    void failureThrowsErrorTwelve_data();
    void failureThrowsErrorTwelve();
    void savesThroughTheLoader();
};

void TestPngLoaderPlugin::identity()
{
    ImageLoader* loader = ImageLoader::instance();
    // The upper-case extension must find the plug-in although extensions() lists only the
    // lower-case one.
    ImageLoaderPlugin* plugin = loader->pluginForFile(QStringLiteral("sheet.PNG"), false, true);
    // dynamic_cast gives null both for another type and for a null pointer, so this also covers a
    // lookup that found nothing. The calls below rely on it.
    QVERIFY(dynamic_cast<PNGLoaderPlugin*>(plugin));
    QCOMPARE(plugin->name(), QStringLiteral("PNG"));
    QCOMPARE(plugin->extensions(), QStringList{QStringLiteral("png")});
    QVERIFY(!plugin->canRead());
    QVERIFY(plugin->canWrite());
    QCOMPARE(plugin->formats(), (ImageFormats{{QStringLiteral("png"), QStringLiteral("PNG file format")}}));
    QImage image(1, 1, QImage::Format_ARGB32);
    // load refuses before it needs its last two arguments, which are null here.
    QVERIFY(!plugin->load(QStringLiteral("any.png"), &image, nullptr, nullptr));
    // Reading PNG is the fallback's job.
    QVERIFY(!dynamic_cast<PNGLoaderPlugin*>(loader->pluginForFile(QStringLiteral("a.png"), true, false)));
}

// The row names count from 1 and the index column from 0. The position of each option is therefore
// checked as well as its content, and inserting an option shifts all rows after it.
void TestPngLoaderPlugin::descriptors_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("defaultValue");

    // The type column holds an int, so the enumerators are converted; a column only accepts data
    // of its declared type.
    const int boolean = ImageLoaderOption::Boolean;
    QTest::newRow("1") << 0 << "PresetOptimization" << "Preset Optimization" << "Preset optimization level (-1 == disabled)"
                       << int(ImageLoaderOption::Integer) << QVariant(-1);
    QTest::newRow("2") << 1 << "FilterRangeBegin" << "Delta filters range begin" << "First filter to use"
                       << int(ImageLoaderOption::Enumeration) << QVariant(0);
    QTest::newRow("3") << 2 << "FilterRangeEnd" << "Delta filters range end" << "Last filter to use"
                       << int(ImageLoaderOption::Enumeration) << QVariant(0);
    QTest::newRow("4") << 3 << "NeedInterlacing" << "Need interlacing" << "Create interlaced image" << boolean << QVariant(false);
    QTest::newRow("5") << 4 << "NeedBitDepthReduction" << "Need bit depth reduction" << "Reduce bit depth of image" << boolean
                       << QVariant(false);
    QTest::newRow("6") << 5 << "NeedColorTypeReduction" << "Need color type reduction" << "Reduce color type" << boolean
                       << QVariant(false);
    QTest::newRow("7") << 6 << "NeedPaletteReduction" << "Need palette reduction" << "Reduce palette of image" << boolean
                       << QVariant(false);
    QTest::newRow("8") << 7 << "NeedIDATRecording" << "Need IDAT recording" << "Create new IDAT recording" << boolean
                       << QVariant(false);
    // Three groups of ten follow the first eight options: compression levels at 8 to 17, memory
    // levels at 18 to 27 and strategies at 28 to 37. For n = 3 the rows are 12, 22 and 32, at
    // indexes 11, 21 and 31.
    for (int n = 0; n <= 9; ++n) {
        QTest::addRow("%d", 9 + n) << 8 + n << QStringLiteral("CompressionLevel%1").arg(n)
                                   << QStringLiteral("Compression level %1").arg(n)
                                   << QStringLiteral("Try %1 compression level").arg(n) << boolean << QVariant(false);
        QTest::addRow("%d", 19 + n) << 18 + n << QStringLiteral("MemoryLevel%1").arg(n) << QStringLiteral("Memory level %1").arg(n)
                                    << QStringLiteral("Try %1 memory level").arg(n) << boolean << QVariant(false);
        QTest::addRow("%d", 29 + n) << 28 + n << QStringLiteral("CompressionStrategy%1").arg(n)
                                    << QStringLiteral("Compression strategy %1").arg(n)
                                    << QStringLiteral("Try %1 compression strategy").arg(n) << boolean << QVariant(false);
    }
    // Index 38 is the last one, which agrees with the 39 options that descriptors() expects.
    QTest::newRow("39") << 38 << "ZlibWindowSize" << "Zlib window size"
                        << "Window size for deflate compression (use default if set to 0)" << int(ImageLoaderOption::Integer)
                        << QVariant(0);
}

void TestPngLoaderPlugin::descriptors()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, description);
    QFETCH(int, type);
    QFETCH(QVariant, defaultValue);

    const QList<ImageLoaderOption> options = PNGLoaderPlugin(nullptr, false).options();
    // A failed QCOMPARE returns from the test, so at(index) below is reached only with a full
    // list.
    QCOMPARE(options.size(), 39);
    const ImageLoaderOption& option = options.at(index);
    QCOMPARE(option.name, name);
    QCOMPARE(option.label, label);
    QCOMPARE(option.description, description);
    QCOMPARE(int(option.type), type);
    QCOMPARE(option.defaultValue, defaultValue);
    // QVariant can convert when comparing, so false and 0 may count as equal; comparing the types
    // keeps a Boolean default from passing as an Integer one.
    QCOMPARE(option.defaultValue.userType(), defaultValue.userType());
    // Enumerations must offer entries, and the other types must have none.
    QCOMPARE(option.entries.isEmpty(), type != ImageLoaderOption::Enumeration);
}

void TestPngLoaderPlugin::filterEntries()
{
    const QList<ImageLoaderOptionValue> entries = PNGLoaderPlugin(nullptr, false).options().at(1).entries;
    // The order counts: each entry's value is its position, and optionMapping shows the same
    // number used as a bit position in the filter mask.
    const QStringList keys = {"FilterNone", "FilterLeft", "FilterUp", "FilterAverage", "FilterPaeth", "FilterAdaptive"};
    QCOMPARE(entries.size(), keys.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i).key, keys.at(i));
        QCOMPARE(entries.at(i).value, QVariant(i));
        QVERIFY(entries.at(i).label.startsWith(QStringLiteral("Delta filter: ")));
    }
    QCOMPARE(entries.at(4).description, QStringLiteral("Use Paeth predictor to compute each pixel value"));
    // The end of the range must offer as many choices as its beginning.
    QCOMPARE(PNGLoaderPlugin(nullptr, false).options().at(2).entries.size(), 6);
}

void TestPngLoaderPlugin::optionMapping()
{
    // With no options at all the filter mask is 1 << 5, the bit of FilterAdaptive, although both
    // range descriptors show 0 as their default.
    const PngOptimizerOptions none = configured({});
    QCOMPARE(none.presetLevel, -1);
    QCOMPARE(none.filters, 1u << 5);
    // The OR is zero only if all three masks are, so one comparison covers them.
    QCOMPARE(none.compressionLevels | none.memoryLevels | none.strategies, 0u);
    QCOMPARE(none.noBitDepthReduction + none.noColorTypeReduction + none.noPaletteReduction + none.noIDATRecoding, 0);

    // Valid, ignored and misspelt keys are mixed in one call, so the masks below also prove that
    // the ignored ones leave no bits behind.
    const PngOptimizerOptions all = configured({
        {QStringLiteral("PresetOptimization"), 70000},   // narrowed to 16 bits
        {QStringLiteral("FilterRangeBegin"), 1},
        {QStringLiteral("FilterRangeEnd"), 3},
        {QStringLiteral("NeedInterlacing"), true},
        {QStringLiteral("NeedPaletteReduction"), false},
        {QStringLiteral("NeedIDATRecording"), true},
        {QStringLiteral("CompressionLevel3"), false},    // the key counts, not its value
        {QStringLiteral("CompressionLevel7"), true},
        {QStringLiteral("CompressionLevelX"), true},     // no number: ignored
        {QStringLiteral("MemoryLevel9"), true},
        {QStringLiteral("CompressionStrategy2"), true},
        {QStringLiteral("ZlibWindowSize"), 12},
        {QStringLiteral("compressionlevel5"), true},     // keys are case-sensitive
        {QStringLiteral("Unknown"), 1},
    });
    // 70000 - 65536 leaves 4464 after the narrowing.
    QCOMPARE(all.presetLevel, int(short(70000)));
    // Both ends of the range are included: filters 1, 2 and 3 set bits 1 to 3, which is 2 + 4 + 8
    // = 14.
    QCOMPARE(all.filters, 0xEu);
    QCOMPARE(all.interlace, 1);
    // The setting is the inverse of the option, and a missing key differs from a false one:
    // NeedPaletteReduction given as false yields 1, while NeedBitDepthReduction, left out, stays 0
    // below.
    QCOMPARE(all.noPaletteReduction, 1);
    QCOMPARE(all.noIDATRecoding, 0);
    QCOMPARE(all.noBitDepthReduction, 0);
    // Bits 3 and 7 alone; the keys ending in X or written in lower case add nothing.
    QCOMPARE(all.compressionLevels, (1u << 3) | (1u << 7));
    QCOMPARE(all.memoryLevels, 1u << 9);
    QCOMPARE(all.strategies, 1u << 2);
    QCOMPARE(int(all.windowBits), 12);
}

// These exceptions leave save() with the optimiser's own types, not as the Error that
// failureThrowsErrorTwelve expects. A caller that catches only Error would miss them.
void TestPngLoaderPlugin::refusedOptionValuesPassThrough()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    PNGLoaderPlugin plugin(nullptr, false);
    const ImageLoaderOptions reversed{{QStringLiteral("FilterRangeBegin"), 4}, {QStringLiteral("FilterRangeEnd"), 2}};
    QVERIFY_EXCEPTION_THROWN(plugin.save(path, testImage(), reversed), QPNGOptimizer::IncorrectRange<QPNGOptimizer::FilterRange>);
    // Only the beginning is given here, so a negative filter is refused even without an explicit
    // end.
    QVERIFY_EXCEPTION_THROWN(plugin.save(path, testImage(), {{QStringLiteral("FilterRangeBegin"), -1}}),
                             QPNGOptimizer::IncorrectRange<QPNGOptimizer::FilterRange>);
    // The suffix 12 is a number, so unlike CompressionLevelX the key is not ignored but refused,
    // and as a plain int rather than a filter range.
    QVERIFY_EXCEPTION_THROWN(plugin.save(path, testImage(), {{QStringLiteral("MemoryLevel12"), true}}),
                             QPNGOptimizer::IncorrectRange<int>);
    // The directory is new, so a file at this path could only come from one of the saves above.
    QVERIFY(!QFile::exists(path));
}

void TestPngLoaderPlugin::failureThrowsErrorTwelve_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QVariantHash>("options");
    QTest::addColumn<QString>("message");
    // The format passed to save is png, so the plug-in is chosen despite the file name, and the
    // name itself causes the failure.
    QTest::newRow("name without .png") << "sheet.dat" << QVariantHash() << "PngOptimizer: Wrong extension";
    // Level 0 is the only one requested and leaves the optimiser nothing to try; the failure
    // arrives as an Error, not as IncorrectRange.
    QTest::newRow("no valid level")
        << "sheet.png" << QVariantHash{{QStringLiteral("CompressionLevel0"), true}}
        << "PngOptimizer: Failed to write optimized png data: Iteration parameter(s) out of range";
}

void TestPngLoaderPlugin::failureThrowsErrorTwelve()
{
    QFETCH(QString, fileName);
    QFETCH(QVariantHash, options);
    QFETCH(QString, message);
    QTemporaryDir dir;
    try {
        ImageLoader::instance()->save(dir.filePath(fileName), QStringLiteral("png"), testImage(), options);
        // Reached only if save returns normally; without it such a save would skip the checks in
        // the handler.
        QFAIL("the save did not throw");
    } catch (const Error& error) {
        QCOMPARE(error.code, 12);
        QCOMPARE(error.message, message);
    }
    // A failed save must leave neither an output file nor a temporary one in the directory.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestPngLoaderPlugin::savesThroughTheLoader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    const QImage image = testImage();
    // The format name is upper case here and lower case in failureThrowsErrorTwelve; both must
    // lead to this plug-in.
    QVERIFY(ImageLoader::instance()->save(path, QStringLiteral("PNG"), image, {{QStringLiteral("PresetOptimization"), 2}}));
    // The optimiser may store the pixels in another PNG colour type, and the reader may pick
    // another format, so the result is converted before the exact comparison.
    QCOMPARE(ImageLoader::instance()->load(path).convertToFormat(QImage::Format_ARGB32), image);
}

QTEST_GUILESS_MAIN(TestPngLoaderPlugin)
#include "tst_pngloaderplugin.moc"
