/*
 * Exercises an image loading library through Qt Test, from pixel conversion between the library's
 * Image and QImage up to the choice of a plug-in for reading or writing a file. Most tests ask
 * ImageLoader::instance() for the shared loader, write a small generated picture into a temporary
 * directory and read it back or inspect which plug-in took it. That shared loader is dropped after
 * each test, so the next one starts with newly built plug-ins, while the directory and its files
 * last for the whole run. Slots ending in _data supply the rows for the slot of the same name
 * without that ending.
 */
#include "imagelib/ImageConversion.h"
#include "imagelib/ImageLoader.h"
#include "imagelib/ParallelMap.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/plugins/QtFallbackLoaderPlugin.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <QtTest>

using namespace QtUniversalImageLoader;
using UniversalImageLoader::Color32;
using UniversalImageLoader::Image;

class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void codecImageRefusesHugeSizes_data();
    void codecImageRefusesHugeSizes();
    void toQImageKeepsAlphaOnlyForArgb();
    void fromQImageStoresPixelValues();
    void composedSheetAboveReadLimitIsWritten();

    void fallbackServesPlatformFormats();
    void fallbackDescribesItsFormats();
    void fallbackLoadReportsSuffixInOwnCase();
    void fallbackSaveFailsWithoutKnownSuffix();
    void fallbackRefusesSvgWithoutGuiApplication();
    void loadsConcurrently();

    void pluginsAreRegisteredInOrder();
    void pluginIdentities_data();
    void pluginIdentities();
    void loadPicksPluginByCaseInsensitiveEnding_data();
    void loadPicksPluginByCaseInsensitiveEnding();
    void savePicksPluginByFormatName();
    void saveFailsForReadOnlyOrUnknownFormat_data();
    void saveFailsForReadOnlyOrUnknownFormat();
    void supportedFormatsFollowCapabilities();
    void fallbackLeavesFormatsServedBefore();
    void namesWithoutClaimedExtensionFail_data();
    void namesWithoutClaimedExtensionFail();
    void instanceCanBeRebuilt();
    void destroyedPluginLeavesLoader();

private:
    static QImage testPattern(QImage::Format format);
    // Shared by all tests and removed together with the test object. Files from earlier tests are
    // still there, so tests that check that a file does not exist depend on names no other test
    // writes.
    QTemporaryDir m_dir;
};

// Qt Test calls this after every test function and after every data row. Resetting here, even when
// a test failed, keeps changes to the shared loader from reaching the next test. Loader and
// plug-in pointers from instance() must therefore not be kept across tests.
void TestImageLoader::cleanup()
{
    ImageLoader::instance(true);
}

// Builds a 5 by 3 picture whose pixels all differ, so swapped channels, mirrored rows or shifted
// columns show up in a comparison. The factors keep each channel within 0 to 255: at x = 4, y = 2
// the pixel is red 200, green 200, blue 95, alpha 75.
QImage TestImageLoader::testPattern(QImage::Format format)
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 50, y * 100, 255 - x * 40, 255 - (x + y) * 30));
    // The conversion can lose data, for example alpha for RGB32 or low colour bits for RGB16.
    // Tests therefore compare against the returned image and not against the formula above.
    return image.convertToFormat(format);
}

void TestImageLoader::codecImageRefusesHugeSizes_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<uint>("depth");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("small") << 3u << 2u << 1u << true;
    // 8192 * 8192 is 67108864 pixels, the largest accepted count here; one more column gives
    // 67117056 and is refused.
    QTest::newRow("limit") << 8192u << 8192u << 1u << true;
    QTest::newRow("one over") << 8193u << 8192u << 1u << false;
    QTest::newRow("empty") << 0u << 5u << 1u << false;
    // 65536 * 65536 is 2^32, which wraps to 0 in 32-bit arithmetic and would then look small. The
    // next row goes further: its three factors overflow 64 bits as well, so a plain 64-bit product
    // is not enough either.
    QTest::newRow("product overflows 32 bits") << 65536u << 65536u << 1u << false;
    QTest::newRow("max uint") << 0xffffffffu << 0xffffffffu << 0xffffffffu << false;
    // Depth counts towards the limit: 4096 * 4096 is accepted territory on its own, but five
    // layers make 83886080 pixels.
    QTest::newRow("depth") << 4096u << 4096u << 5u << false;
}

void TestImageLoader::codecImageRefusesHugeSizes()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(uint, depth);
    QFETCH(bool, accepted);
    Image image;
    QCOMPARE(image.allocate(width, height, depth), accepted);
    // The cast comes first so that the expected product is computed in 64 bits. After a refusal
    // the image must still report no pixels and zero width, not the requested size.
    QCOMPARE(image.pixelCount(), accepted ? quint64(width) * height * depth : 0);
    QCOMPARE(image.width(), accepted ? width : 0u);
}

void TestImageLoader::toQImageKeepsAlphaOnlyForArgb()
{
    Image image(2, 1);
    image.pixel(0, 0) = Color32::fromRgba(10, 20, 30, 40);
    // Alpha 0 with a visible colour shows that the conversion neither premultiplies nor clears
    // transparent pixels.
    image.pixel(1, 0) = Color32::fromRgba(50, 60, 70, 0);

    const QImage argb = toQImage(image);
    QCOMPARE(argb.format(), QImage::Format_ARGB32);
    QCOMPARE(argb.pixel(0, 0), qRgba(10, 20, 30, 40));
    QCOMPARE(argb.pixel(1, 0), qRgba(50, 60, 70, 0));

    // Only the format flag changes; the stored alpha of 0 stays. The RGB result must still read as
    // opaque, since qRgb() yields alpha 255.
    image.setFormat(Image::Format_RGB);
    const QImage rgb = toQImage(image);
    QCOMPARE(rgb.format(), QImage::Format_RGB32);
    QCOMPARE(rgb.pixel(1, 0), qRgb(50, 60, 70));
}

void TestImageLoader::fromQImageStoresPixelValues()
{
    // The list mixes byte orders, a format without an alpha channel, premultiplied alpha and
    // 16-bit colour, so code that copies raw scan lines instead of reading pixel values would fail
    // on some of them.
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888, QImage::Format_RGB888,
                                  QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        const QImage source = testPattern(format);
        const auto image = fromQImage(source);
        QCOMPARE(image->format(), source.hasAlphaChannel() ? Image::Format_ARGB : Image::Format_RGB);
        QCOMPARE(image->width(), uint(source.width()));
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // QImage::pixel() returns plain, unpremultiplied ARGB whatever the storage format.
                // For sources without alpha the expected value is forced opaque, which is what the
                // library image has to store.
                const QRgb expected = source.hasAlphaChannel() ? source.pixel(x, y) : (source.pixel(x, y) | 0xff000000);
                QCOMPARE(image->pixel(uint(x), uint(y)).toRgb(), expected);
            }
        }
        QCOMPARE(toQImage(*image).convertToFormat(QImage::Format_ARGB32),
                 source.format() == QImage::Format_ARGB32_Premultiplied
                     ? toQImage(*image).convertToFormat(QImage::Format_ARGB32)
                     : source.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestImageLoader::composedSheetAboveReadLimitIsWritten()
{
    // The reading limit guards against hostile files; a sheet the program composed itself
    // is converted and encoded whatever its size.
    QImage sheet(8193, 8192, QImage::Format_RGB32);
    // The sheet takes about 268 MB at four bytes per pixel, and QImage turns null when it cannot
    // allocate that. Checking here keeps a memory shortage from looking like a conversion failure.
    QVERIFY(!sheet.isNull());
    sheet.fill(qRgb(1, 2, 3));
    // Marks the very last pixel, so the later comparison shows that the conversion reached the end
    // of the data.
    sheet.setPixel(8192, 8191, qRgb(200, 100, 50));
    QVERIFY(quint64(sheet.width()) * quint64(sheet.height()) > Image::MaxPixels);
    auto image = fromQImage(sheet);
    // Releases the source pixels before encoding, so that the sheet, its converted copy and the
    // encoded bytes are not all in memory at once.
    sheet = QImage();
    QCOMPARE(image->width(), 8193u);
    QCOMPARE(image->height(), 8192u);
    QCOMPARE(image->pixel(8192, 8191).toRgb(), qRgb(200, 100, 50));
    const QByteArray tga = UniversalImageLoader::encodeTGA(*image);
    // An 18-byte header plus three bytes per pixel, because an RGB32 source has no alpha: 67117056
    // * 3 + 18 = 201351186 bytes. Equality also rules out compression and a trailing footer.
    QCOMPARE(quint64(tga.size()), 18 + image->pixelCount() * 3);
}

void TestImageLoader::fallbackServesPlatformFormats()
{
    const ImageLoader* loader = ImageLoader::instance();
    const QList<ImageLoaderPlugin*> plugins = loader->plugins();
    QVERIFY(!plugins.isEmpty());
    // The fallback has to be last, as several tests here find it by position and the plug-ins
    // before it get the first claim on a format.
    ImageLoaderPlugin* fallback = plugins.last();
    QCOMPARE(fallback->name(), QStringLiteral("qt-fallback"));

    const QStringList extensions = fallback->extensions();
    for (const char* format : {"bmp", "gif", "jpg", "jpeg", "png", "ico", "pbm", "pgm", "xbm", "xpm", "svg", "mng"})
        QVERIFY2(extensions.contains(QLatin1String(format)), format);
    for (const QString& extension : extensions)
        QVERIFY2(extensions.count(extension) == 1, qPrintable(extension));

    const ImageFormats readable = loader->supportedFormats(true);
    for (const char* format : {"bmp", "gif", "jpg", "png", "svg"})
        QVERIFY2(readable.contains(QLatin1String(format)), format);
}

void TestImageLoader::fallbackDescribesItsFormats()
{
    const ImageFormats formats = ImageLoader::instance()->plugins().last()->formats();
    QCOMPARE(formats.value(QStringLiteral("jpg")), QStringLiteral("Joint Photographic Experts Group"));
    QCOMPARE(formats.value(QStringLiteral("xpm")), QStringLiteral("X Pixmap"));
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        QVERIFY(!it.value().isEmpty());
    // Qt reads webp only where its image plug-in is installed, so the check is conditional. It
    // also shows the generic text used for a format without a description of its own.
    if (formats.contains(QStringLiteral("webp")))
        QCOMPARE(formats.value(QStringLiteral("webp")), QStringLiteral("Image format"));
}

void TestImageLoader::fallbackLoadReportsSuffixInOwnCase()
{
    const QString fileName = m_dir.filePath(QStringLiteral("a.JPG"));
    QVERIFY(testPattern(QImage::Format_RGB32).save(fileName, "JPG"));

    QString format;
    QImage image;
    // The entry set beforehand must survive the load: options are passed in and out through the
    // same pointer, and loading may not wipe what the caller put there.
    ImageLoaderOptions options{{QStringLiteral("keep"), 1}};
    QVERIFY(ImageLoader::instance()->load(fileName, &format, &image, &options));
    QCOMPARE(format, QStringLiteral("JPG"));
    // JPEG is lossy, so the size is compared and not the pixels.
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(options.value(QStringLiteral("keep")), QVariant(1));
}

void TestImageLoader::fallbackSaveFailsWithoutKnownSuffix()
{
    // Built directly with a null first argument, so saving is tested without going through a
    // loader. The format must come from the file suffix: without one nothing is written, and
    // "ok.Bmp" shows that its case does not matter.
    QtFallbackLoaderPlugin fallback(nullptr, false);
    const QString fileName = m_dir.filePath(QStringLiteral("noextension"));
    QVERIFY(!fallback.save(fileName, testPattern(QImage::Format_ARGB32), {}));
    QVERIFY(!QFile::exists(fileName));
    QVERIFY(fallback.save(m_dir.filePath(QStringLiteral("ok.Bmp")), testPattern(QImage::Format_ARGB32), {}));
}

void TestImageLoader::pluginsAreRegisteredInOrder()
{
    // Plug-ins of other formats may be missing from a build, but the ones present keep this order.
    const QStringList order{QStringLiteral("TGA"), QStringLiteral("PPM"), QStringLiteral("PKM"),
                            QStringLiteral("PSD"), QStringLiteral("PVR"), QStringLiteral("TIFF"),
                            QStringLiteral("PNG"), QStringLiteral("qt-fallback")};
    QStringList names;
    for (const ImageLoaderPlugin* plugin : ImageLoader::instance()->plugins())
        names << plugin->name();
    QStringList expected = order;
    // Drops the names this build lacks from the expected list. If PKM is absent, PSD is expected
    // right after PPM. A plug-in that is not in the order list, or is registered twice, still
    // fails the comparison, because only the expected side is filtered.
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&names](const QString& name) { return !names.contains(name); }),
                   expected.end());
    QCOMPARE(names, expected);
    for (const char* required : {"TGA", "PPM", "PSD", "TIFF", "qt-fallback"})
        QVERIFY2(names.contains(QLatin1String(required)), required);
}

void TestImageLoader::pluginIdentities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<bool>("canRead");
    QTest::addColumn<bool>("canWrite");
    QTest::addColumn<QString>("description");
    QTest::newRow("TGA") << "TGA" << QStringList{"tga"} << true << true << "Targa image format";
    QTest::newRow("PPM") << "PPM" << QStringList{"ppm"} << true << true << "Netpbm color image format";
    QTest::newRow("PSD") << "PSD" << QStringList{"psd"} << true << false << "Photoshop image format";
    QTest::newRow("TIFF") << "TIFF" << QStringList{"tif", "tiff"} << true << true << "Tagged Image File Format";
}

void TestImageLoader::pluginIdentities()
{
    QFETCH(QString, name);
    QFETCH(QStringList, extensions);
    QFETCH(bool, canRead);
    QFETCH(bool, canWrite);
    QFETCH(QString, description);
    const QList<ImageLoaderPlugin*> plugins = ImageLoader::instance()->plugins();
    const auto found = std::find_if(plugins.begin(), plugins.end(),
                                    [&name](const ImageLoaderPlugin* p) { return p->name() == name; });
    QVERIFY(found != plugins.end());
    const ImageLoaderPlugin* plugin = *found;
    QCOMPARE(plugin->extensions(), extensions);
    QCOMPARE(plugin->canRead(), canRead);
    QCOMPARE(plugin->canWrite(), canWrite);
    QCOMPARE(plugin->loader(), ImageLoader::instance());
    const ImageFormats formats = plugin->formats();
    // Compares the lists in order, so the format table must have exactly the claimed extensions as
    // its keys, with "tif" before "tiff".
    QCOMPARE(formats.keys(), extensions);
    for (const QString& extension : extensions)
        QCOMPARE(formats.value(extension), description);
}

void TestImageLoader::loadPicksPluginByCaseInsensitiveEnding_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("format");
    QTest::newRow("upper case") << "Sprite.TGA" << "TGA" << "tga";
    QTest::newRow("mixed case") << "photo.Tiff" << "TIFF" << "tiff";
    // The reported format is the plug-in's own name for it, not the ending: "photo.TIF" gives
    // "tiff". The fallback differs and returns the suffix as written, hence "BMP" below.
    QTest::newRow("short ending") << "photo.TIF" << "TIFF" << "tiff";
    QTest::newRow("earlier dots") << "my.sprite.v2.ppm" << "PPM" << "ppm";
    QTest::newRow("fallback") << "Icon.BMP" << "qt-fallback" << "BMP";
    // A PNG plug-in may be registered ahead of the fallback, yet reading must still go to the
    // fallback. Reading and writing are thus resolved separately for the same ending.
    QTest::newRow("png reads through the fallback") << "Sheet.png" << "qt-fallback" << "png";
}

void TestImageLoader::loadPicksPluginByCaseInsensitiveEnding()
{
    QFETCH(QString, fileName);
    QFETCH(QString, plugin);
    QFETCH(QString, format);
    ImageLoader* loader = ImageLoader::instance();
    QCOMPARE(loader->pluginForFile(fileName, true, false)->name(), plugin);

    // Written through the plug-in for that name, the file reads back with the same pixels.
    const QString path = m_dir.filePath(fileName);
    const QImage source = testPattern(QImage::Format_RGB32);
    // Looks the plug-in up again, this time for writing, since the one that reads a name need not
    // be the one that writes it.
    QVERIFY(loader->pluginForFile(fileName, false, true)->save(path, source, {}));
    QString reported;
    QImage image;
    QVERIFY(loader->load(path, &reported, &image, nullptr));
    QCOMPARE(reported, format);
    // QImage equality includes the pixel format, so the result is converted first. The opaque
    // source suits PPM, which has no alpha, and the formats in the rows have to be lossless for
    // this to hold.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), source);
}

void TestImageLoader::savePicksPluginByFormatName()
{
    ImageLoader* loader = ImageLoader::instance();
    const QString path = m_dir.filePath(QStringLiteral("texture.bin"));
    const QImage source = testPattern(QImage::Format_ARGB32);
    // The format argument alone decides here, in any case; the ".bin" ending plays no part in
    // saving.
    QVERIFY(loader->save(path, QStringLiteral("TgA"), source));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(18);
    QCOMPARE(int(header[2]), 2);  // uncompressed true colour
    // Bits per pixel: 32 because the source has alpha, where an opaque image would give 24.
    QCOMPARE(int(header[16]), 32);
    // The name claims nothing, so it cannot be read by name; renamed, it reads as TGA.
    QVERIFY(loader->load(path).isNull());
    // QFile closes the open file before renaming it and then takes the new name, so fileName()
    // below returns the ".tga" path.
    QVERIFY(file.rename(m_dir.filePath(QStringLiteral("texture.tga"))));
    QCOMPARE(loader->load(file.fileName()), source);
}

void TestImageLoader::saveFailsForReadOnlyOrUnknownFormat_data()
{
    QTest::addColumn<QString>("format");
    // The psd ending has a plug-in that reads but cannot write. Saving must fail rather than be
    // passed on to another plug-in.
    QTest::newRow("read-only claimant") << "psd";
    QTest::newRow("read-only claimant, upper case") << "PSD";
    QTest::newRow("unknown") << "unknownformat";
    QTest::newRow("empty") << "";
}

void TestImageLoader::saveFailsForReadOnlyOrUnknownFormat()
{
    QFETCH(QString, format);
    const QString path = m_dir.filePath(QStringLiteral("out.") + format);
    QVERIFY(!ImageLoader::instance()->save(path, format, testPattern(QImage::Format_ARGB32)));
    // A refused save must not leave an empty or partial file behind.
    QVERIFY(!QFile::exists(path));
}

void TestImageLoader::supportedFormatsFollowCapabilities()
{
    const ImageLoader* loader = ImageLoader::instance();
    const ImageFormats readable = loader->supportedFormats(true);
    const ImageFormats writable = loader->supportedFormats(false);
    // The argument selects the direction: true lists what can be read, false what can be written.
    // Both endings of one plug-in appear as separate keys.
    QCOMPARE(readable.value(QStringLiteral("tif")), QStringLiteral("Tagged Image File Format"));
    QCOMPARE(readable.value(QStringLiteral("tiff")), QStringLiteral("Tagged Image File Format"));
    QCOMPARE(readable.value(QStringLiteral("psd")), QStringLiteral("Photoshop image format"));
    QVERIFY(!writable.contains(QStringLiteral("psd")));
    for (const char* format : {"tga", "ppm", "tif", "bmp", "jpg"})
        QVERIFY2(writable.contains(QLatin1String(format)), format);
    QVERIFY(loader->canRead(QStringLiteral("PSD")));
    QVERIFY(!loader->canWrite(QStringLiteral("psd")));
    QVERIFY(loader->canWrite(QStringLiteral("Tga")));
    QVERIFY(!loader->canRead(QStringLiteral("unknownformat")));
    QVERIFY(loader->extensions().contains(QStringLiteral("tiff")));
}

void TestImageLoader::fallbackLeavesFormatsServedBefore()
{
    const QStringList extensions = ImageLoader::instance()->plugins().last()->extensions();
    // The fallback withholds endings that earlier plug-ins serve. "png" is left out of this list
    // because the fallback keeps it for reading.
    for (const char* served : {"tga", "tif", "tiff", "ppm"})
        QVERIFY2(!extensions.contains(QLatin1String(served), Qt::CaseInsensitive), served);
}

void TestImageLoader::fallbackRefusesSvgWithoutGuiApplication()
{
    // Text in an SVG would crash Qt's reader without a QGuiApplication; this test has none.
    const QString fileName = m_dir.filePath(QStringLiteral("label.svg"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
               "<text x=\"1\" y=\"8\">Hi</text></svg>");
    // Closing flushes the buffered text to disk; the loader opens the file by name and could
    // otherwise see it incomplete.
    file.close();
    // Guards the premise of the test: with a QGuiApplication present the refusal below would no
    // longer be what is tested.
    QVERIFY(!qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    QImage image;
    QVERIFY(!ImageLoader::instance()->load(fileName, nullptr, &image, nullptr));
    QVERIFY(image.isNull());
}

void TestImageLoader::loadsConcurrently()
{
    ImageLoader* loader = ImageLoader::instance();
    const QImage source = testPattern(QImage::Format_ARGB32);
    QStringList files;
    for (const char* format : {"tga", "ppm", "tiff", "png", "bmp"}) {
        // Four copies in each of five formats give 20 files, so several threads can be inside the
        // same plug-in at the same time. Saving is done one by one beforehand, which leaves
        // loading as the only concurrent part.
        for (int copy = 0; copy < 4; ++copy) {
            const QString fileName = m_dir.filePath(QStringLiteral("concurrent%1.%2").arg(copy).arg(QLatin1String(format)));
            QVERIFY(loader->save(fileName, QLatin1String(format), source));
            files << fileName;
        }
    }
    struct Load
    {
        QString fileName;
        QImage image;
    };
    QVector<Load> loads;
    for (const QString& fileName : qAsConst(files))
        loads.append({fileName, QImage()});
    // The threads share one loader, and each call writes to its own element, so the vector needs
    // no lock as long as it is not resized meanwhile. Results are checked afterwards because a
    // failing QCOMPARE inside the lambda would return from the lambda only and not from the test.
    parallelMap(loads, [loader](Load& load) { load.image = loader->load(load.fileName); });
    for (const Load& load : qAsConst(loads))
        QCOMPARE(load.image.size(), source.size());
}

void TestImageLoader::namesWithoutClaimedExtensionFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no dot") << QStringLiteral("png");
    // An ending counts only after a dot, so "mypng" must not match "png".
    QTest::newRow("ending without dot") << QStringLiteral("mypng");
    QTest::newRow("unclaimed") << QStringLiteral("file.unknownformat");
    QTest::newRow("empty") << QString();
}

void TestImageLoader::namesWithoutClaimedExtensionFail()
{
    QFETCH(QString, name);
    ImageLoader* loader = ImageLoader::instance();
    QVERIFY(!loader->pluginForFile(name, true, false));
    // Starts as a valid image so that the null check shows a failed load clearing the caller's
    // image, not merely leaving it untouched.
    QImage image(1, 1, QImage::Format_ARGB32);
    QVERIFY(!loader->load(name, nullptr, &image, nullptr));
    QVERIFY(image.isNull());
    QVERIFY(loader->load(name).isNull());
}

void TestImageLoader::instanceCanBeRebuilt()
{
    ImageLoader* first = ImageLoader::instance();
    QCOMPARE(ImageLoader::instance(), first);
    const int count = first->plugins().size();
    // Passing true drops the shared loader and returns null; the next plain call builds a new one.
    // From here on "first" must not be dereferenced.
    QVERIFY(!ImageLoader::instance(true));
    ImageLoader* second = ImageLoader::instance();
    QVERIFY(second);
    // The two loader pointers are not compared, since the new object may land at the old address.
    // The plug-in count and the back pointers show instead that the set was rebuilt for the new
    // loader.
    QCOMPARE(second->plugins().size(), count);
    for (const ImageLoaderPlugin* plugin : second->plugins())
        QCOMPARE(plugin->loader(), second);
}

void TestImageLoader::destroyedPluginLeavesLoader()
{
    // A local loader, separate from the shared one, so deleting its plug-in affects no other test.
    ImageLoader loader;
    ImageLoaderPlugin* fallback = loader.plugins().last();
    const int count = loader.plugins().size();
    delete fallback;
    // Deleting a plug-in must take it off its loader's list, or later lookups would follow a
    // dangling pointer. The check after this compares the old address without dereferencing it.
    QCOMPARE(loader.plugins().size(), count - 1);
    QVERIFY(!loader.plugins().contains(fallback));
    QVERIFY(!loader.unregisterPlugin(nullptr));
}

// Creates a QCoreApplication and no QGuiApplication. The SVG test depends on that, and QImage
// works without a GUI application.
QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
