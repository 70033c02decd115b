// The texture writers: every texture and pixel format combination, read back by outside
// decoders; the options handed to the image library; refusals; failed writes.
#include "imagelib/ImageLoader.h"
#include "TextureTestSupport.h"
#include "imagelib/codecs/PpmCodec.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"
#include "exporters/textures/ImageExporterPng.h"
#include "exporters/textures/ImageExporterPvr.h"
#include "exporters/textures/ImageExporterUniversal.h"
#include "exporters/textures/TextureFormats.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace TextureTestSupport;
using QtUniversalImageLoader::ImageLoader;
using QtUniversalImageLoader::ImageLoaderOptions;

namespace {

const QString CompressedOnlyMessage = QStringLiteral("This texture format can not be used with png/jpg/bmp.");

// Keeps what a writer would hand to the image library instead of saving it.
template <class Writer>
class RecordingWriter : public Writer
{
public:
    int saves = 0;
    QString format;
    QImage image;
    ImageLoaderOptions options;

protected:
    void saveWithImageLibrary(const QString& libraryFormat, const QImage& sheet, const ImageLoaderOptions& libraryOptions) override
    {
        ++saves;
        format = libraryFormat;
        image = sheet;
        options = libraryOptions;
    }
};

bool pngWriterRefuses(int outputFormat)
{
    return (outputFormat >= SettingsBase::PVRTC2 && outputFormat <= SettingsBase::PVRTC4_NOALPHA)
        || outputFormat == SettingsBase::ALPHA_INTENSITY || outputFormat == SettingsBase::ETC1;
}

QString outputFormatKey(int outputFormat)
{
    return QString::fromLatin1(QMetaEnum::fromType<SettingsBase::OutputFormat>().valueToKey(outputFormat));
}

Error writeExpectingError(ImageExporter& writer, const Settings& settings, const PackedTexture& texture)
{
    try {
        writer.write(&settings, texture);
    } catch (const Error& error) {
        return error;
    }
    return Error(0, QStringLiteral("no error"));
}

// Dots per metre from identify's "%x %y %U" (resolution and its unit).
double identifiedDotsPerMetre(const QString& fileName)
{
    const QList<QByteArray> fields = runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%x %U"), fileName}).output.split(' ');
    if (fields.size() < 2)
        return -1;
    const double value = fields.at(0).toDouble();
    if (fields.at(1).startsWith("PixelsPerInch"))
        return value / 0.0254;
    if (fields.at(1).startsWith("PixelsPerCentimeter"))
        return value * 100;
    return -1;
}

// The lowest bit of every channel that a format without alpha cannot show is dropped
// from the comparison: RGB of the sheet against RGB read back.
QByteArray rgbOf(const QByteArray& rgba)
{
    QByteArray rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (int i = 0; i + 3 < rgba.size(); i += 4)
        rgb.append(rgba.constData() + i, 3);
    return rgb;
}

QByteArray rgbaBytes(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
    return bytes;
}

} // namespace

class TestTextureWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void allowedCombinationsDecodeElsewhere_data();
    void allowedCombinationsDecodeElsewhere();
    void jpgQuality();
    void pngKeepsPixelsAndStaysSmall();
    void optimisedPngIsUnchanged_data();
    void optimisedPngIsUnchanged();
    void resolutionInFiles_data();
    void resolutionInFiles();
    void universalFormatsAndOptions_data();
    void universalFormatsAndOptions();
    void universalRefusesOtherFormats_data();
    void universalRefusesOtherFormats();
    void pvrPixelTypes_data();
    void pvrPixelTypes();
    void pvrOptionsAndSizeRules_data();
    void pvrOptionsAndSizeRules();
    void compressedTexturesWhenAvailable_data();
    void compressedTexturesWhenAvailable();
    void missingCompressedWriterIsReported_data();
    void missingCompressedWriterIsReported();
    void emptyTextureTouchesNoFile_data();
    void emptyTextureTouchesNoFile();
    void failedWriteKeepsPreviousTexture_data();
    void failedWriteKeepsPreviousTexture();
    void cleanupTestCase();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList stagingLeftovers() const;

    QTemporaryDir m_dir;
    QString m_staging;
};

void TestTextureWriters::initTestCase()
{
    registerSettingsClasses();
    QVERIFY(m_dir.isValid());
    // Staging copies go to the temporary folder; a private one shows leftovers.
    m_staging = path(QStringLiteral("staging"));
    QVERIFY(QDir().mkpath(m_staging));
    qputenv("TMPDIR", m_staging.toLocal8Bit());
}

QStringList TestTextureWriters::stagingLeftovers() const
{
    return QDir(m_staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

void TestTextureWriters::cleanupTestCase()
{
    QCOMPARE(stagingLeftovers(), QStringList());
}

void TestTextureWriters::allowedCombinationsDecodeElsewhere_data()
{
    QTest::addColumn<int>("textureFormat");
    QTest::addColumn<uint>("pngLevel");
    QTest::addColumn<bool>("throughLibrary"); // ImageExporterUniversal, whatever the table says
    QTest::addColumn<int>("accepted");        // pixel formats written, of 14
    QTest::addColumn<QString>("magick");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << int(SettingsBase::png) << 0u << false << 8 << "PNG" << "srgba" << 8 << true << QByteArray("\x89PNG");
    // The optimiser may store fewer channels; the pixels tell.
    QTest::newRow("png optimised") << int(SettingsBase::png) << 2u << false << 14 << "PNG" << "" << 8 << true << QByteArray("\x89PNG");
    QTest::newRow("jpg") << int(SettingsBase::jpg) << 0u << false << 8 << "JPEG" << "srgb" << 8 << false << QByteArray("\xff\xd8");
    QTest::newRow("bmp") << int(SettingsBase::bmp) << 0u << false << 8 << "BMP3" << "srgb" << 8 << true << QByteArray("BM");
    QTest::newRow("tga") << int(SettingsBase::tga) << 0u << false << 14 << "TGA" << "srgba" << 8 << true << QByteArray();
    QTest::newRow("tiff") << int(SettingsBase::tiff) << 0u << false << 8 << "TIFF" << "srgba" << 8 << true << QByteArray("II*");
    QTest::newRow("tiff through the library") << int(SettingsBase::tiff) << 0u << true << 14 << "TIFF" << "srgba" << 32 << true << QByteArray();
    QTest::newRow("ppm_ascii") << int(SettingsBase::ppm_ascii) << 0u << false << 14 << "PPM" << "srgb" << 8 << true << QByteArray("P3");
    QTest::newRow("ppm_binary") << int(SettingsBase::ppm_binary) << 0u << false << 14 << "PPM" << "srgb" << 8 << true << QByteArray("P6");
}

void TestTextureWriters::allowedCombinationsDecodeElsewhere()
{
    QFETCH(int, textureFormat);
    QFETCH(uint, pngLevel);
    QFETCH(bool, throughLibrary);
    QFETCH(int, accepted);
    QFETCH(QString, magick);
    QFETCH(QString, channels);
    QFETCH(int, depth);
    QFETCH(bool, lossless);
    QFETCH(QByteArray, magic);
    if (!hasTool(QStringLiteral("identify")) || !hasTool(QStringLiteral("convert")))
        QSKIP("ImageMagick is not installed (scripts/install-deps)");

    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    settings.setPngOptimizationLevel(pngLevel);
    const PackedTexture texture = noisySheet();
    const QString folder = path(QStringLiteral("combinations/%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));

    QStringList files;
    QList<QImage> sheets;
    for (int outputFormat = SettingsBase::RGBA8888; outputFormat <= SettingsBase::ETC1; ++outputFormat) {
        settings.setOutputFormat(SettingsBase::OutputFormat(outputFormat));
        std::unique_ptr<ImageExporter> writer = throughLibrary ? std::make_unique<ImageExporterUniversal>()
                                                                : createTextureWriter(settings.textureFormat(), pngLevel);
        const QString file = QDir(folder).filePath(replaceTextureExtension(outputFormatKey(outputFormat), settings.textureFormat()));
        writer->setFileName(file);
        if (!throughLibrary && dynamic_cast<ImageExporterPng*>(writer.get()) && pngWriterRefuses(outputFormat)) {
            const Error error = writeExpectingError(*writer, settings, texture);
            QCOMPARE(error.code, 12);
            QCOMPARE(error.message, CompressedOnlyMessage);
            QVERIFY(!QFile::exists(file));
            continue;
        }
        writer->write(&settings, texture);
        QVERIFY2(readFile(file).startsWith(magic), qPrintable(file));
        files.append(file);
        sheets.append(ImageExporter::prepareImage(&settings, texture));
    }
    QCOMPARE(files.size(), accepted);

    const ToolResult identified = runTool(QStringLiteral("identify"), QStringList{QStringLiteral("-format"), QStringLiteral("%m %w %h %z %[channels]\\n")} + files);
    QVERIFY2(identified.exitCode == 0, identified.errors.constData());
    const QList<QByteArray> lines = identified.output.trimmed().split('\n');
    QCOMPARE(lines.size(), files.size());
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(QString::fromLatin1(fields.at(0)), magick);
        QCOMPARE(fields.at(1).toInt(), texture.size().width());
        QCOMPARE(fields.at(2).toInt(), texture.size().height());
        QCOMPARE(fields.at(3).toInt(), depth);
        if (!channels.isEmpty())
            QCOMPARE(QString::fromLatin1(fields.at(4)), channels);
    }

    if (magick == QLatin1String("PNG") && hasTool(QStringLiteral("pngcheck"))) {
        const ToolResult checked = runTool(QStringLiteral("pngcheck"), QStringList{QStringLiteral("-q")} + files);
        QVERIFY2(checked.exitCode == 0, checked.output.constData());
    }
    if (magick == QLatin1String("TIFF") && hasTool(QStringLiteral("tiffinfo"))) {
        for (const QString& file : files) {
            const ToolResult info = runTool(QStringLiteral("tiffinfo"), {file});
            QVERIFY2(info.exitCode == 0, info.errors.constData());
            QVERIFY(info.output.contains("Image Width: 64 Image Length: 48"));
            QVERIFY(info.output.contains(QStringLiteral("Bits/Sample: %1").arg(depth).toLatin1()));
            QVERIFY(info.output.contains("Samples/Pixel: 4"));
        }
    }

    if (!lossless)
        return;
    const ToolResult decoded = runTool(QStringLiteral("convert"), files + QStringList{QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
    QVERIFY2(decoded.exitCode == 0, decoded.errors.constData());
    const int bytesPerSheet = texture.size().width() * texture.size().height() * 4;
    QCOMPARE(decoded.output.size(), bytesPerSheet * files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray expected = rgbaBytes(sheets.at(i));
        const QByteArray actual = decoded.output.mid(i * bytesPerSheet, bytesPerSheet);
        if (channels == QLatin1String("srgb"))
            QVERIFY2(rgbOf(actual) == rgbOf(expected), qPrintable(files.at(i)));
        else
            QVERIFY2(actual == expected, qPrintable(files.at(i)));
    }
}

void TestTextureWriters::jpgQuality()
{
    if (!hasTool(QStringLiteral("identify")))
        QSKIP("ImageMagick is not installed (scripts/install-deps)");
    Settings settings;
    settings.setTextureFormat(SettingsBase::jpg);
    for (uint quality : {25u, 90u}) {
        settings.setJpgQuality(quality);
        ImageExporterPng writer;
        writer.setFileName(path(QStringLiteral("quality%1.JPG").arg(quality)));
        writer.write(&settings, noisySheet());
        const ToolResult identified = runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), writer.fileName()});
        QCOMPARE(identified.output.toUInt(), quality);
    }
    QCOMPARE(ImageExporterPng::qualityFor(QStringLiteral("a.jpeg"), 40), 40);
    QCOMPARE(ImageExporterPng::qualityFor(QStringLiteral("a.Png"), 40), 0);
    QCOMPARE(ImageExporterPng::qualityFor(QStringLiteral("a.bmp"), 40), -1);
}

// "Smallest files": our band encoder keeps every pixel of the composed sheet, and the file
// is at most 1% larger than Qt's writer at its strongest compression.
void TestTextureWriters::pngKeepsPixelsAndStaysSmall()
{
    Settings settings;
    settings.setBackgroundColor(0x40102030);
    QList<PackedSprite> sprites;
    for (int i = 0; i < 24; ++i) {
        PackedSprite sprite = placedSprite(QStringLiteral("s%1").arg(i), noiseImage(QSize(30 + i, 20 + 2 * i), quint32(i)),
                                           QPoint((i % 6) * 110 + 3, (i / 6) * 80 + 1));
        sprite.setImage(sprite.cachedImage(), i % 2);
        sprite.setRotated(i % 3 == 0);
        sprites.append(sprite);
    }
    const PackedTexture texture = textureOf(QSize(701, 333), sprites);
    ImageExporterPng writer;
    writer.setFileName(path(QStringLiteral("smallest.png")));
    writer.write(&settings, texture);
    const QByteArray png = readFile(writer.fileName());
    const QImage expected = ImageExporter::prepareImage(&settings, texture);
    QVERIFY(QImage(writer.fileName()).convertToFormat(QImage::Format_ARGB32) == expected);
    const int data = png.indexOf("IDAT");
    QVERIFY(data > 0);
    QCOMPARE(uchar(png.at(data + 5)) >> 6, 3); // FLEVEL 3: maximum compression

    QBuffer qtFile;
    QImageWriter qtWriter(&qtFile, "png");
    qtWriter.setQuality(0);
    QVERIFY(qtWriter.write(expected));
    QVERIFY2(png.size() <= qtFile.data().size() * 1.01, qPrintable(QStringLiteral("%1 bytes against Qt's %2").arg(png.size()).arg(qtFile.data().size())));
}

// The optimising writer does not go through the band encoder: its files stay byte for
// byte what they were when the band encoder was made faster.
void TestTextureWriters::optimisedPngIsUnchanged_data()
{
    QTest::addColumn<uint>("level");
    QTest::addColumn<QByteArray>("sha1");
    QTest::newRow("level 1") << 1u << QByteArray("5e58c3cddb36933415f5f60d9972b9171d2e8712");
    QTest::newRow("level 7") << 7u << QByteArray("3da8e6f69f990859663b878eb7ab2c50937fa85d");
}

void TestTextureWriters::optimisedPngIsUnchanged()
{
    QFETCH(uint, level);
    QFETCH(QByteArray, sha1);
    Settings settings;
    settings.setPngOptimizationLevel(level);
    QList<PackedSprite> sprites;
    for (int i = 0; i < 6; ++i) {
        // Noise beside flat, striped and transparent areas.
        QImage image = noiseImage(QSize(20 + 3 * i, 16 + i), quint32(40 + i));
        const QRgb flat = i % 2 ? qRgba(10 * i, 200, 30, 255) : 0;
        for (int y = 0; y < image.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width() / 2, y % 3 ? flat : qRgba(y, 5 * i, 90, 128 + y));
        sprites.append(placedSprite(QStringLiteral("s%1").arg(i), image, QPoint((i % 3) * 40 + 1, (i / 3) * 30 + 2)));
    }
    sprites.append(placedSprite(QStringLiteral("noise"), noiseImage(QSize(30, 20), 9), QPoint(2, 64)));
    const auto writer = createTextureWriter(SettingsBase::png, level);
    writer->setFileName(path(QStringLiteral("optimised%1.png").arg(level)));
    writer->write(&settings, textureOf(QSize(128, 90), sprites));
    QCOMPARE(QCryptographicHash::hash(readFile(writer->fileName()), QCryptographicHash::Sha1).toHex(), sha1);
}

void TestTextureWriters::resolutionInFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("png") << "dpi.png";
    QTest::newRow("jpg") << "dpi.jpg";
    QTest::newRow("bmp") << "dpi.bmp";
    QTest::newRow("tiff") << "dpi.tiff";
}

void TestTextureWriters::resolutionInFiles()
{
    QFETCH(QString, fileName);
    if (!hasTool(QStringLiteral("identify")))
        QSKIP("ImageMagick is not installed (scripts/install-deps)");
    Settings settings;
    settings.setDpi(72);
    ImageExporterPng writer;
    writer.setFileName(path(fileName));
    writer.write(&settings, noisySheet());
    // JPEG keeps whole dots per inch.
    QVERIFY2(qAbs(identifiedDotsPerMetre(writer.fileName()) - 2835) < 1.0, qPrintable(QString::number(identifiedDotsPerMetre(writer.fileName()))));
    if (fileName.endsWith(QLatin1String(".png")) && hasTool(QStringLiteral("pngcheck"))) {
        const ToolResult checked = runTool(QStringLiteral("pngcheck"), {QStringLiteral("-v"), writer.fileName()});
        QVERIFY2(checked.output.contains("2835x2835 pixels/meter"), checked.output.constData());
    }
}

void TestTextureWriters::universalFormatsAndOptions_data()
{
    QTest::addColumn<int>("textureFormat");
    QTest::addColumn<QString>("libraryFormat");
    QTest::addColumn<QString>("optionKey");
    QTest::addColumn<QVariant>("optionValue");
    QTest::newRow("png") << int(SettingsBase::png) << "png" << "PresetOptimization" << QVariant(3u);
    QTest::newRow("tga") << int(SettingsBase::tga) << "tga" << "" << QVariant();
    QTest::newRow("tiff") << int(SettingsBase::tiff) << "tiff" << "" << QVariant();
    QTest::newRow("pkm") << int(SettingsBase::pkm) << "pkm" << "" << QVariant();
    QTest::newRow("ppm_ascii") << int(SettingsBase::ppm_ascii) << "ppm" << "format" << QVariant::fromValue(UniversalImageLoader::PPM_Ascii);
    QTest::newRow("ppm_binary") << int(SettingsBase::ppm_binary) << "ppm" << "format" << QVariant::fromValue(UniversalImageLoader::PPM_Binary);
}

void TestTextureWriters::universalFormatsAndOptions()
{
    QFETCH(int, textureFormat);
    QFETCH(QString, libraryFormat);
    QFETCH(QString, optionKey);
    QFETCH(QVariant, optionValue);
    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    settings.setPngOptimizationLevel(3);
    settings.setOutputFormat(SettingsBase::ETC1); // this writer takes every pixel format
    RecordingWriter<ImageExporterUniversal> writer;
    const PackedTexture texture = noisySheet();
    writer.write(&settings, texture);
    QCOMPARE(writer.saves, 1);
    QCOMPARE(writer.format, libraryFormat);
    QVERIFY(writer.image == ImageExporter::prepareImage(&settings, texture));
    QCOMPARE(writer.options.size(), optionKey.isEmpty() ? 0 : 1);
    if (!optionKey.isEmpty()) {
        const QVariant passed = writer.options.value(optionKey);
        QCOMPARE(passed.userType(), optionValue.userType());
        QCOMPARE(passed, optionValue);
    }
    if (textureFormat == SettingsBase::ppm_ascii)
        QCOMPARE(QMetaType::typeName(writer.options.value(optionKey).userType()), "UniversalImageLoader::PPM_Format");
}

void TestTextureWriters::universalRefusesOtherFormats_data()
{
    QTest::addColumn<int>("textureFormat");
    for (int format : {int(SettingsBase::pvr2), int(SettingsBase::pvr2gz), int(SettingsBase::pvr2ccz), int(SettingsBase::jpg), int(SettingsBase::bmp), 11})
        QTest::newRow(qPrintable(QString::number(format))) << format;
}

void TestTextureWriters::universalRefusesOtherFormats()
{
    QFETCH(int, textureFormat);
    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    RecordingWriter<ImageExporterUniversal> writer;
    const Error error = writeExpectingError(writer, settings, noisySheet());
    QCOMPARE(error.code, 12);
    QCOMPARE(error.message, QStringLiteral("ImageExporterUniversal can't write that format."));
    QCOMPARE(writer.saves, 0);
}

void TestTextureWriters::pvrPixelTypes_data()
{
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<QByteArray>("bytes"); // from the lowest; empty when refused
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray array;
        for (int value : values)
            array.append(char(value));
        return array;
    };
    QTest::newRow("RGBA8888") << int(SettingsBase::RGBA8888) << bytes({114, 103, 98, 97, 8, 8, 8, 8});
    QTest::newRow("BGRA8888") << int(SettingsBase::BGRA8888) << bytes({98, 103, 114, 97, 8, 8, 8, 8});
    QTest::newRow("RGBA4444") << int(SettingsBase::RGBA4444) << bytes({114, 103, 98, 97, 4, 4, 4, 4});
    QTest::newRow("RGB888") << int(SettingsBase::RGB888) << bytes({114, 103, 98, 0, 8, 8, 8, 0});
    QTest::newRow("RGB565") << int(SettingsBase::RGB565) << bytes({114, 103, 98, 0, 5, 6, 5, 0});
    QTest::newRow("RGBA5551") << int(SettingsBase::RGBA5551) << bytes({114, 103, 98, 97, 5, 5, 5, 1});
    QTest::newRow("RGBA5555") << int(SettingsBase::RGBA5555) << QByteArray();
    QTest::newRow("PVRTC2") << int(SettingsBase::PVRTC2) << bytes({1, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("PVRTC4") << int(SettingsBase::PVRTC4) << bytes({3, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("PVRTC2_NOALPHA") << int(SettingsBase::PVRTC2_NOALPHA) << bytes({0, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("PVRTC4_NOALPHA") << int(SettingsBase::PVRTC4_NOALPHA) << bytes({2, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("ALPHA") << int(SettingsBase::ALPHA) << bytes({97, 48, 48, 48, 8, 0, 0, 0});
    QTest::newRow("ALPHA_INTENSITY") << int(SettingsBase::ALPHA_INTENSITY) << bytes({97, 105, 48, 48, 8, 8, 0, 0});
    QTest::newRow("ETC1") << int(SettingsBase::ETC1) << bytes({6, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("14") << 14 << QByteArray();
}

void TestTextureWriters::pvrPixelTypes()
{
    QFETCH(int, outputFormat);
    QFETCH(QByteArray, bytes);
    const std::optional<quint64> type = ImageExporterPvr::pixelType(SettingsBase::OutputFormat(outputFormat));
    QCOMPARE(type.has_value(), !bytes.isEmpty());
    if (!type)
        return;
    QByteArray actual;
    for (int i = 0; i < 8; ++i)
        actual.append(char((*type >> (8 * i)) & 0xff));
    QCOMPARE(actual, bytes);
}

void TestTextureWriters::pvrOptionsAndSizeRules_data()
{
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("premultiply");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<QString>("error"); // Error 14, or empty when the texture is saved
    const QString squared = QStringLiteral("PVRTC compression reqires squared textures. Please deactivate allow free size.");
    const QString pot = QStringLiteral("PVRTC reqires power of two (POT) textures. Please deactivate allow free size.");
    QTest::newRow("PVRTC4 not square") << int(SettingsBase::PVRTC4) << QSize(512, 256) << false << false << squared;
    QTest::newRow("PVRTC2 not square") << int(SettingsBase::PVRTC2_NOALPHA) << QSize(64, 128) << false << false << squared;
    QTest::newRow("PVRTC4 not POT") << int(SettingsBase::PVRTC4) << QSize(384, 384) << false << false << pot;
    QTest::newRow("PVRTC4 square POT") << int(SettingsBase::PVRTC4) << QSize(512, 512) << false << true << "";
    QTest::newRow("ETC1 any size") << int(SettingsBase::ETC1) << QSize(300, 200) << false << false << "";
    QTest::newRow("RGBA8888 premultiplied, flipped") << int(SettingsBase::RGBA8888) << QSize(30, 20) << true << true << "";
    QTest::newRow("RGBA4444 straight") << int(SettingsBase::RGBA4444) << QSize(30, 20) << false << false << "";
    QTest::newRow("RGBA5555") << int(SettingsBase::RGBA5555) << QSize(64, 64) << false << false << "Output format not supported by PVR exporter";
}

void TestTextureWriters::pvrOptionsAndSizeRules()
{
    QFETCH(int, outputFormat);
    QFETCH(QSize, size);
    QFETCH(bool, premultiply);
    QFETCH(bool, flip);
    QFETCH(QString, error);
    Settings settings;
    settings.setOutputFormat(SettingsBase::OutputFormat(outputFormat));
    settings.setPremultiplyAlpha(premultiply);
    settings.setFlipPVR(flip);
    RecordingWriter<ImageExporterPvr> writer;
    const Error raised = writeExpectingError(writer, settings, textureOf(size));
    if (!error.isEmpty()) {
        QCOMPARE(raised.code, 14);
        QCOMPARE(raised.message, error);
        QCOMPARE(writer.saves, 0);
        return;
    }
    QCOMPARE(raised.code, 0);
    QCOMPARE(writer.format, QStringLiteral("pvr"));
    QCOMPARE(writer.image.size(), size);
    QCOMPARE(writer.options.size(), 3);
    QCOMPARE(writer.options.value(QStringLiteral("premultipliedAlpha")), QVariant(premultiply));
    QCOMPARE(writer.options.value(QStringLiteral("flipped")), QVariant(flip));
    const QVariant pixelType = writer.options.value(QStringLiteral("pixelformat"));
    QCOMPARE(pixelType.userType(), int(QMetaType::ULongLong));
    QCOMPARE(pixelType.toULongLong(), *ImageExporterPvr::pixelType(settings.outputFormat()));
}

void TestTextureWriters::compressedTexturesWhenAvailable_data()
{
    QTest::addColumn<int>("textureFormat");
    QTest::addColumn<QString>("libraryFormat");
    QTest::newRow("pvr2") << int(SettingsBase::pvr2) << "pvr";
    QTest::newRow("pvr2gz") << int(SettingsBase::pvr2gz) << "pvr";
    QTest::newRow("pvr2ccz") << int(SettingsBase::pvr2ccz) << "pvr";
    QTest::newRow("pkm") << int(SettingsBase::pkm) << "pkm";
}

void TestTextureWriters::compressedTexturesWhenAvailable()
{
    QFETCH(int, textureFormat);
    QFETCH(QString, libraryFormat);
    if (!ImageLoader::instance()->canWrite(libraryFormat))
        QSKIP("the image library has no writer for this format yet");
    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    const PackedTexture texture = noisySheet(QSize(64, 64));
    for (int outputFormat = SettingsBase::RGBA8888; outputFormat <= SettingsBase::ETC1; ++outputFormat) {
        const bool pvr = libraryFormat == QLatin1String("pvr");
        if (pvr && outputFormat == SettingsBase::RGBA5555)
            continue;
        settings.setOutputFormat(SettingsBase::OutputFormat(outputFormat));
        const std::unique_ptr<ImageExporter> writer = createTextureWriter(settings.textureFormat(), 0);
        const QString file = path(replaceTextureExtension(QStringLiteral("compressed-") + outputFormatKey(outputFormat), settings.textureFormat()));
        writer->setFileName(file);
        const Error error = writeExpectingError(*writer, settings, texture);
        // How the PVR writer treats the alpha-only pixel types and ETC1 is up to the library;
        // a refusal must still name the file.
        if (pvr && (outputFormat == SettingsBase::ALPHA || outputFormat == SettingsBase::ETC1) && error.code == 12) {
            QVERIFY2(error.message.startsWith(QStringLiteral("Failed to write %1: ").arg(file)), qPrintable(error.message));
            continue;
        }
        QVERIFY2(error.code == 0, qPrintable(error.message));
        const QByteArray contents = readFile(file);
        if (textureFormat == SettingsBase::pvr2gz)
            QVERIFY(contents.startsWith("\x1f\x8b"));
        else if (textureFormat == SettingsBase::pvr2ccz)
            QVERIFY(contents.startsWith("CCZ"));
        else if (textureFormat == SettingsBase::pvr2)
            QVERIFY(contents.startsWith("PVR\x03") || contents.mid(44, 4) == "PVR!");
        else
            QVERIFY(contents.startsWith("PKM "));
        QCOMPARE(ImageLoader::instance()->load(file).size(), texture.size());
    }
    if (textureFormat == SettingsBase::pvr2gz && hasTool(QStringLiteral("gzip")))
        QCOMPARE(runTool(QStringLiteral("gzip"), {QStringLiteral("-t"), path(QStringLiteral("compressed-RGBA8888.pvr.gz"))}).exitCode, 0);
}

void TestTextureWriters::missingCompressedWriterIsReported_data()
{
    compressedTexturesWhenAvailable_data();
}

void TestTextureWriters::missingCompressedWriterIsReported()
{
    QFETCH(int, textureFormat);
    QFETCH(QString, libraryFormat);
    if (ImageLoader::instance()->canWrite(libraryFormat))
        QSKIP("the image library writes this format");
    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    const std::unique_ptr<ImageExporter> writer = createTextureWriter(settings.textureFormat(), 0);
    const QString file = path(replaceTextureExtension(QStringLiteral("missing"), settings.textureFormat()));
    writer->setFileName(file);
    const Error error = writeExpectingError(*writer, settings, noisySheet(QSize(64, 64)));
    QCOMPARE(error.code, 12);
    QCOMPARE(error.message, QStringLiteral("Failed to write %1: no image writer for the format \"%2\" is available").arg(file, libraryFormat));
    QVERIFY(!QFile::exists(file));
}

void TestTextureWriters::emptyTextureTouchesNoFile_data()
{
    QTest::addColumn<int>("textureFormat");
    QTest::newRow("png") << int(SettingsBase::png);
    QTest::newRow("tga") << int(SettingsBase::tga);
    QTest::newRow("pvr2ccz") << int(SettingsBase::pvr2ccz);
}

void TestTextureWriters::emptyTextureTouchesNoFile()
{
    QFETCH(int, textureFormat);
    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    const std::unique_ptr<ImageExporter> writer = createTextureWriter(settings.textureFormat(), 0);
    writer->setFileName(path(replaceTextureExtension(QStringLiteral("empty"), settings.textureFormat())));
    QVERIFY(writeFile(writer->fileName(), "previous"));
    const Error error = writeExpectingError(*writer, settings, textureOf(QSize(0, 0)));
    QCOMPARE(error.code, 12);
    QCOMPARE(error.message, QStringLiteral("Resulting image is empty."));
    QCOMPARE(readFile(writer->fileName()), QByteArray("previous"));
}

void TestTextureWriters::failedWriteKeepsPreviousTexture_data()
{
    QTest::addColumn<int>("textureFormat");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("limitFileSize");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("reason");
    const QString qtPrefix = QStringLiteral("Failed to write texture to file %1: ");
    const QString libraryPrefix = QStringLiteral("Failed to write %1: ");
    // The system's own reason reaches the message, whichever writer hit the limit.
    QTest::newRow("png cut short") << int(SettingsBase::png) << "cut.png" << true << qtPrefix << "File too large";
    QTest::newRow("tga cut short") << int(SettingsBase::tga) << "cut.tga" << true << libraryPrefix << "File too large";
    QTest::newRow("ppm cut short") << int(SettingsBase::ppm_binary) << "cut.ppm" << true << libraryPrefix << "File too large";
    QTest::newRow("unknown extension") << int(SettingsBase::png) << "sheet.xyz" << false << qtPrefix << "Unsupported image format";
    QTest::newRow("png into a missing folder") << int(SettingsBase::png) << "missing/sheet.png" << false << qtPrefix << "";
    QTest::newRow("tga into a missing folder") << int(SettingsBase::tga) << "missing/sheet.tga" << false << libraryPrefix << "";
}

void TestTextureWriters::failedWriteKeepsPreviousTexture()
{
    QFETCH(int, textureFormat);
    QFETCH(QString, fileName);
    QFETCH(bool, limitFileSize);
    QFETCH(QString, prefix);
    QFETCH(QString, reason);
    Settings settings;
    settings.setTextureFormat(SettingsBase::TextureFormat(textureFormat));
    const std::unique_ptr<ImageExporter> writer = createTextureWriter(settings.textureFormat(), 0);
    const QString folder = path(QStringLiteral("failed/%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    writer->setFileName(QDir(folder).filePath(fileName));
    const bool previousExists = writeFile(writer->fileName(), "previous texture");

    // A file-size limit cuts every write short, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (limitFileSize) {
        rlimit limited = saved;
        limited.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    const QSize size(128, 128);
    const Error error = writeExpectingError(*writer, settings, textureOf(size, {placedSprite(QStringLiteral("noise"), noiseImage(size, 5), QPoint(0, 0))}));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(error.code, 12);
    const QString expectedStart = prefix.arg(writer->fileName());
    QVERIFY2(error.message.startsWith(expectedStart), qPrintable(error.message));
    const QString givenReason = error.message.mid(expectedStart.size());
    QVERIFY2(!givenReason.trimmed().isEmpty(), qPrintable(error.message));
    if (!reason.isEmpty())
        QCOMPARE(givenReason, reason);
    if (previousExists)
        QCOMPARE(readFile(writer->fileName()), QByteArray("previous texture"));
    // Nothing else is left beside the texture.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), previousExists ? QStringList{fileName} : QStringList());
    QCOMPARE(stagingLeftovers(), QStringList());
}

QTEST_GUILESS_MAIN(TestTextureWriters)
#include "tst_texturewriters.moc"
