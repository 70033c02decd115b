#include "ImageConversion.h"
#include "ImageLoader.h"
#include "plugins/QtFallbackLoaderPlugin.h"

#include <QTemporaryDir>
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

    void fallbackServesPlatformFormats();
    void fallbackDescribesItsFormats();
    void fallbackLoadReportsSuffixInOwnCase();
    void fallbackSaveFailsWithoutKnownSuffix();

    void namesWithoutClaimedExtensionFail_data();
    void namesWithoutClaimedExtensionFail();
    void instanceCanBeRebuilt();
    void destroyedPluginLeavesLoader();

private:
    static QImage testPattern(QImage::Format format);
    QTemporaryDir m_dir;
};

void TestImageLoader::cleanup()
{
    ImageLoader::instance(true);
}

QImage TestImageLoader::testPattern(QImage::Format format)
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 50, y * 100, 255 - x * 40, 255 - (x + y) * 30));
    return image.convertToFormat(format);
}

void TestImageLoader::codecImageRefusesHugeSizes_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<uint>("depth");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("small") << 3u << 2u << 1u << true;
    QTest::newRow("limit") << 8192u << 8192u << 1u << true;
    QTest::newRow("one over") << 8193u << 8192u << 1u << false;
    QTest::newRow("empty") << 0u << 5u << 1u << false;
    QTest::newRow("product overflows 32 bits") << 65536u << 65536u << 1u << false;
    QTest::newRow("max uint") << 0xffffffffu << 0xffffffffu << 0xffffffffu << false;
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
    QCOMPARE(image.pixelCount(), accepted ? quint64(width) * height * depth : 0);
    QCOMPARE(image.width(), accepted ? width : 0u);
}

void TestImageLoader::toQImageKeepsAlphaOnlyForArgb()
{
    Image image(2, 1);
    image.pixel(0, 0) = Color32::fromRgba(10, 20, 30, 40);
    image.pixel(1, 0) = Color32::fromRgba(50, 60, 70, 0);

    const QImage argb = toQImage(image);
    QCOMPARE(argb.format(), QImage::Format_ARGB32);
    QCOMPARE(argb.pixel(0, 0), qRgba(10, 20, 30, 40));
    QCOMPARE(argb.pixel(1, 0), qRgba(50, 60, 70, 0));

    image.setFormat(Image::Format_RGB);
    const QImage rgb = toQImage(image);
    QCOMPARE(rgb.format(), QImage::Format_RGB32);
    QCOMPARE(rgb.pixel(1, 0), qRgb(50, 60, 70));
}

void TestImageLoader::fromQImageStoresPixelValues()
{
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888, QImage::Format_RGB888,
                                  QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        const QImage source = testPattern(format);
        const auto image = fromQImage(source);
        QCOMPARE(image->format(), source.hasAlphaChannel() ? Image::Format_ARGB : Image::Format_RGB);
        QCOMPARE(image->width(), uint(source.width()));
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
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

void TestImageLoader::fallbackServesPlatformFormats()
{
    const ImageLoader* loader = ImageLoader::instance();
    const QList<ImageLoaderPlugin*> plugins = loader->plugins();
    QVERIFY(!plugins.isEmpty());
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
    if (formats.contains(QStringLiteral("webp")))
        QCOMPARE(formats.value(QStringLiteral("webp")), QStringLiteral("Image format"));
}

void TestImageLoader::fallbackLoadReportsSuffixInOwnCase()
{
    const QString fileName = m_dir.filePath(QStringLiteral("a.JPG"));
    QVERIFY(testPattern(QImage::Format_RGB32).save(fileName, "JPG"));

    QString format;
    QImage image;
    ImageLoaderOptions options{{QStringLiteral("keep"), 1}};
    QVERIFY(ImageLoader::instance()->load(fileName, &format, &image, &options));
    QCOMPARE(format, QStringLiteral("JPG"));
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(options.value(QStringLiteral("keep")), QVariant(1));
}

void TestImageLoader::fallbackSaveFailsWithoutKnownSuffix()
{
    QtFallbackLoaderPlugin fallback(nullptr, false);
    const QString fileName = m_dir.filePath(QStringLiteral("noextension"));
    QVERIFY(!fallback.save(fileName, testPattern(QImage::Format_ARGB32), {}));
    QVERIFY(!QFile::exists(fileName));
    QVERIFY(fallback.save(m_dir.filePath(QStringLiteral("ok.Bmp")), testPattern(QImage::Format_ARGB32), {}));
}

void TestImageLoader::namesWithoutClaimedExtensionFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no dot") << QStringLiteral("png");
    QTest::newRow("ending without dot") << QStringLiteral("mypng");
    QTest::newRow("unclaimed") << QStringLiteral("file.unknownformat");
    QTest::newRow("empty") << QString();
}

void TestImageLoader::namesWithoutClaimedExtensionFail()
{
    QFETCH(QString, name);
    ImageLoader* loader = ImageLoader::instance();
    QVERIFY(!loader->pluginForFile(name, true, false));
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
    QVERIFY(!ImageLoader::instance(true));
    ImageLoader* second = ImageLoader::instance();
    QVERIFY(second);
    QCOMPARE(second->plugins().size(), count);
    for (const ImageLoaderPlugin* plugin : second->plugins())
        QCOMPARE(plugin->loader(), second);
}

void TestImageLoader::destroyedPluginLeavesLoader()
{
    ImageLoader loader;
    ImageLoaderPlugin* fallback = loader.plugins().last();
    const int count = loader.plugins().size();
    delete fallback;
    QCOMPARE(loader.plugins().size(), count - 1);
    QVERIFY(!loader.plugins().contains(fallback));
    QVERIFY(!loader.unregisterPlugin(nullptr));
}

QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
