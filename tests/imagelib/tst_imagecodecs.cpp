/*
 * Tests the TGA, PPM, PSD and TIFF codecs, partly through their own functions and partly through
 * ImageLoader. Input files are built in memory by the helpers of CraftedImageFiles or written with
 * libtiff, so each header field can be chosen freely. Expected pixels come from pattern or from
 * the data rows, and decoded images are turned into QImage for the comparison where whole pictures
 * matter. Files go to one temporary folder, where the rows of a test overwrite each other's
 * output.
 */
#include "CraftedImageFiles.h"
#include "imagelib/ImageConversion.h"
#include "imagelib/ImageLoader.h"
#include "imagelib/codecs/PpmCodec.h"
#include "imagelib/codecs/PsdCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TiffCodec.h"

#include <QTemporaryDir>
#include <QtTest>

#include <tiffio.h>
#include <unistd.h>

#include <cstdio>

using namespace QtUniversalImageLoader;
using namespace UniversalImageLoader;
using namespace CraftedImageFiles;

class TestImageCodecs : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();

    void tgaVariants_data();
    void tgaVariants();
    void tgaWriterStoresTopLeftTrueColour_data();
    void tgaWriterStoresTopLeftTrueColour();
    void tgaLoadReportsFormatAndEmptyOptions();

    void ppmWriterOutput_data();
    void ppmWriterOutput();
    void ppmSaveFlavourFromOptions_data();
    void ppmSaveFlavourFromOptions();
    void ppmLoadReportsFlavourAsPlainInteger();
    void ppmHeaderForms_data();
    void ppmHeaderForms();

    void psdChannelsAndCompression_data();
    void psdChannelsAndCompression();
    void psdUnblendsFromWhite_data();
    void psdUnblendsFromWhite();

    void tiffWriterTags_data();
    void tiffWriterTags();
    void tiffSampleConversion_data();
    void tiffSampleConversion();
    void tiffRefusesGreyImages_data();
    void tiffRefusesGreyImages();
    void tiffReportsCompression();
    void tiffFailuresStayOffTheConsole();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool writeFile(const QString& name, const QByteArray& data) const;
    static QImage pattern(bool grey);
    static QByteArray tgaPixel(QRgb color, int type, int bits);

    QTemporaryDir m_dir;
};

// Runs once after the last test, so all tests here share one loader instance.
void TestImageCodecs::cleanupTestCase()
{
    ImageLoader::instance(true);
}

// A short write counts as failure. The file is closed on return, so a caller can load it right
// away.
bool TestImageCodecs::writeFile(const QString& name, const QByteArray& data) const
{
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Rows with repeated pixels, so that run-length packets form, one of them across rows.
QImage TestImageCodecs::pattern(bool grey)
{
    // The coloured version uses just 0 and 255 for channels and alpha, because 16-bit TGA pixels
    // keep five bits per channel and one for alpha: 255 becomes 31 and expands to 255 again. Grey
    // samples have eight bits, so there middle values such as 90 and 128 can be used.
    const QRgb a = grey ? qRgba(10, 10, 10, 255) : qRgba(255, 0, 0, 255);
    const QRgb b = grey ? qRgba(200, 200, 200, 0) : qRgba(0, 255, 0, 0);
    const QRgb c = grey ? qRgba(90, 90, 90, 128) : qRgba(0, 0, 255, 255);
    const QRgb d = grey ? qRgba(255, 255, 255, 255) : qRgba(255, 255, 255, 255);
    const QRgb rows[3][4] = {{a, a, a, b}, {b, b, c, d}, {d, d, d, d}};
    QImage image(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, rows[y][x]);
    return image;
}

// Encodes one pixel the way a TGA file stores it; type is the base type without the run-length
// bit. Example: opaque red at 16 bits is 0x8000 | 31 << 10 = 0xFC00, stored as 00 FC.
QByteArray TestImageCodecs::tgaPixel(QRgb color, int type, int bits)
{
    QByteArray out;
    if (type == 3) {
        // Grey patterns have three equal channels, so red stands for all of them.
        out.append(char(qRed(color)));
        if (bits == 16)
            out.append(char(qAlpha(color)));
        return out;
    }
    if (bits <= 16) {
        const uint alphaBit = (bits == 16 && qAlpha(color) >= 128) ? 0x8000 : 0;
        appendLe(out, alphaBit | uint(qRed(color) >> 3) << 10 | uint(qGreen(color) >> 3) << 5 | uint(qBlue(color) >> 3), 2);
        return out;
    }
    const char bgra[4] = {char(qBlue(color)), char(qGreen(color)), char(qRed(color)), char(qAlpha(color))};
    // Takes the first three or four bytes, so 24-bit pixels lose the alpha at the end.
    out.append(bgra, bits / 8);
    return out;
}

// In the descriptor, 0x20 means top row first, 0x10 right to left, and the low four bits give the
// number of alpha bits: 0x28 is top-left with 8 of them. The alpha column says whether the decoded
// image must have an alpha channel.
void TestImageCodecs::tgaVariants_data()
{
    QTest::addColumn<int>("imageType");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("descriptor");
    QTest::addColumn<int>("mapBits");
    QTest::addColumn<int>("mapFirst");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("32 bits, top-left") << 2 << 32 << 0x28 << 0 << 0 << true;
    QTest::newRow("24 bits, bottom-left") << 2 << 24 << 0x00 << 0 << 0 << false;
    QTest::newRow("16 bits with alpha bit") << 2 << 16 << 0x21 << 0 << 0 << true;
    QTest::newRow("16 bits, no alpha bits") << 2 << 16 << 0x00 << 0 << 0 << false;
    QTest::newRow("15 bits") << 2 << 15 << 0x00 << 0 << 0 << false;
    QTest::newRow("right-to-left, bottom") << 2 << 24 << 0x10 << 0 << 0 << false;
    QTest::newRow("right-to-left, top") << 2 << 32 << 0x38 << 0 << 0 << true;
    QTest::newRow("grey 8 bits") << 3 << 8 << 0x20 << 0 << 0 << false;
    QTest::newRow("grey 16 bits with alpha") << 3 << 16 << 0x08 << 0 << 0 << true;
    QTest::newRow("RLE 32 bits") << 10 << 32 << 0x28 << 0 << 0 << true;
    QTest::newRow("RLE 24 bits, bottom-left") << 10 << 24 << 0x00 << 0 << 0 << false;
    QTest::newRow("RLE 16 bits") << 10 << 16 << 0x21 << 0 << 0 << true;
    QTest::newRow("RLE grey") << 11 << 8 << 0x00 << 0 << 0 << false;
    QTest::newRow("colour-mapped, 24-bit map") << 1 << 8 << 0x20 << 24 << 0 << false;
    QTest::newRow("colour-mapped, 32-bit map from entry 5") << 1 << 8 << 0x08 << 32 << 5 << true;
    // A first entry of 300 doesn't fit one byte, so the indices really need their 16 bits.
    QTest::newRow("colour-mapped, 16-bit index") << 1 << 16 << 0x00 << 24 << 300 << false;
    QTest::newRow("colour-mapped RLE") << 9 << 8 << 0x28 << 32 << 1 << true;
}

void TestImageCodecs::tgaVariants()
{
    QFETCH(int, imageType);
    QFETCH(int, bits);
    QFETCH(int, descriptor);
    QFETCH(int, mapBits);
    QFETCH(int, mapFirst);
    QFETCH(bool, alpha);
    // Run-length types are the plain ones plus 8: 9, 10 and 11 become 1, 2 and 3.
    const int baseType = imageType & 7;
    const QImage expected = pattern(baseType == 3);

    QList<QRgb> palette;
    QList<QByteArray> pixels;
    const bool top = descriptor & 0x20;
    const bool right = descriptor & 0x10;
    for (int row = 0; row < expected.height(); ++row) {
        for (int column = 0; column < expected.width(); ++column) {
            // Walks in file order and looks up the image position that belongs there. With
            // descriptor 0x10 the first stored pixel is the bottom right one, (3, 2).
            const QRgb color = expected.pixel(right ? expected.width() - 1 - column : column,
                                              top ? row : expected.height() - 1 - row);
            if (baseType != 1) {
                pixels << tgaPixel(color, baseType, bits);
                continue;
            }
            // The palette grows in order of first appearance. An index counts from the first map
            // entry: with mapFirst 5 the first colour is stored as 5, not 0.
            if (!palette.contains(color))
                palette << color;
            QByteArray index;
            appendLe(index, quint64(mapFirst + palette.indexOf(color)), bits / 8);
            pixels << index;
        }
    }

    TgaHeader header;
    header.imageType = imageType;
    header.width = expected.width();
    header.height = expected.height();
    header.pixelBits = bits;
    header.descriptor = descriptor;
    // A non-empty id moves everything after the header, so the decoder has to skip it.
    header.id = "an image id";
    QByteArray file;
    if (baseType == 1) {
        header.colorMapFirst = mapFirst;
        // Counts the stored entries alone, not the unused numbers below colorMapFirst.
        header.colorMapLength = palette.size();
        header.colorMapEntryBits = mapBits;
        file = tgaHeader(header);
        for (QRgb color : palette)
            file += tgaPixel(color, 2, mapBits);
    } else {
        file = tgaHeader(header);
    }
    if (imageType & 8) {
        file += tgaRle(pixels);
    } else {
        for (const QByteArray& pixel : pixels)
            file += pixel;
    }

    const auto image = decodeTGA(file);
    QVERIFY(image);
    QCOMPARE(image->format(), alpha ? Image::Format_ARGB : Image::Format_RGB);
    QImage wanted = expected;
    // The conversion makes transparent pixels opaque and keeps their colour, which is what a file
    // without alpha must decode to.
    if (!alpha)
        wanted = wanted.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(toQImage(*image), wanted);
}

void TestImageCodecs::tgaWriterStoresTopLeftTrueColour_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::newRow("with alpha") << true;
    QTest::newRow("without alpha") << false;
}

void TestImageCodecs::tgaWriterStoresTopLeftTrueColour()
{
    QFETCH(bool, alpha);
    const QImage source = alpha ? pattern(false) : pattern(false).convertToFormat(QImage::Format_RGB32);
    const QByteArray file = encodeTGA(*fromQImage(source));
    // The header fields checked are image type at byte 2, bits per pixel at 16 and descriptor at
    // 17; pixels follow at 18 because the writer adds no id and no colour map.
    QCOMPARE(int(file[2]), 2);
    QCOMPARE(int(file[16]), alpha ? 32 : 24);
    QCOMPARE(int(quint8(file[17])), alpha ? 0x28 : 0x20);
    QCOMPARE(file.size(), 18 + 12 * (alpha ? 4 : 3));
    // The first pixel is opaque red, stored as blue, green, red and alpha. The explicit length
    // keeps the leading zero bytes.
    QCOMPARE(file.mid(18, alpha ? 4 : 3), QByteArray("\x00\x00\xff\xff", 4).left(alpha ? 4 : 3));
    QCOMPARE(toQImage(*decodeTGA(file)), source);
    QVERIFY(encodeTGA(Image()).isEmpty());
    // The width field has 16 bits, so 65535 is the limit. As with an empty image, the writer gives
    // an empty array.
    QVERIFY(encodeTGA(Image(70000, 1)).isEmpty());
}

void TestImageCodecs::tgaLoadReportsFormatAndEmptyOptions()
{
    QVERIFY(ImageLoader::instance()->save(path("opts.tga"), QStringLiteral("tga"), pattern(false)));
    // A leftover entry shows that loading a TGA clears the options instead of adding to them.
    ImageLoaderOptions options{{QStringLiteral("stale"), 1}};
    QString format;
    QImage image;
    QVERIFY(ImageLoader::instance()->load(path("opts.tga"), &format, &image, &options));
    QVERIFY(options.isEmpty());
    QCOMPARE(format, QStringLiteral("tga"));
    QCOMPARE(image, pattern(false));
}

void TestImageCodecs::ppmWriterOutput_data()
{
    QTest::addColumn<int>("flavour");
    QTest::addColumn<QByteArray>("expected");
    // The length is given because one of the samples is a zero byte: 11 bytes of header and 6 of
    // pixels.
    QTest::newRow("binary") << int(PPM_Binary) << QByteArray("P6\n2 1\n255\n\x0a\x14\x1e\xff\x00\x07", 17);
    QTest::newRow("ascii") << int(PPM_Ascii)
                           << QByteArray("P3\n# Created by UIL library\n2 1\n255\n10 20 30 255 0 7 \n");
}

void TestImageCodecs::ppmWriterOutput()
{
    QFETCH(int, flavour);
    QFETCH(QByteArray, expected);
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 40)); // alpha is dropped
    image.setPixel(1, 0, qRgba(255, 0, 7, 0));
    QCOMPARE(encodePPM(*fromQImage(image), PPM_Format(flavour)), expected);
    // A value outside the two known flavours is refused before a file is created.
    QVERIFY(!savePPM(path("bad.ppm"), *fromQImage(image), PPM_Format(2)));
    QVERIFY(!QFile::exists(path("bad.ppm")));
}

void TestImageCodecs::ppmSaveFlavourFromOptions_data()
{
    QTest::addColumn<QVariant>("format");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("PPM_Format ascii") << QVariant::fromValue(PPM_Ascii) << QByteArray("P3");
    QTest::newRow("PPM_Format binary") << QVariant::fromValue(PPM_Binary) << QByteArray("P6");
    // The enumerator for ASCII is also 1, but a plain integer isn't taken for a PPM_Format, so the
    // default, binary, applies.
    QTest::newRow("plain integer 1") << QVariant(1) << QByteArray("P6");
    QTest::newRow("no option") << QVariant() << QByteArray("P6");
}

void TestImageCodecs::ppmSaveFlavourFromOptions()
{
    QFETCH(QVariant, format);
    QFETCH(QByteArray, magic);
    // An unrelated entry, which must not disturb the choice.
    ImageLoaderOptions options{{QStringLiteral("other"), true}};
    // The row without an option leaves the key out altogether instead of storing an invalid value.
    if (format.isValid())
        options.insert(QStringLiteral("format"), format);
    QVERIFY(ImageLoader::instance()->save(path("flavour.ppm"), QStringLiteral("PPM"), pattern(false), options));
    QFile file(path("flavour.ppm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), magic);
}

// Follows the flavour through a full cycle: saved as ASCII, it is reported as the integer 1, which
// on the next save has no effect. Callers who want ASCII again must put in a PPM_Format
// themselves.
void TestImageCodecs::ppmLoadReportsFlavourAsPlainInteger()
{
    ImageLoader* loader = ImageLoader::instance();
    const ImageLoaderOptions ascii{{QStringLiteral("format"), QVariant::fromValue(PPM_Ascii)}};
    QVERIFY(loader->save(path("ascii.ppm"), QStringLiteral("ppm"), pattern(false), ascii));

    ImageLoaderOptions options{{QStringLiteral("stale"), 1}};
    QString format;
    QImage image;
    QVERIFY(loader->load(path("ascii.ppm"), &format, &image, &options));
    QCOMPARE(format, QStringLiteral("ppm"));
    // PPM has no alpha, so the transparent pixels come back opaque.
    QCOMPARE(image, pattern(false).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(options.keys(), QStringList{QStringLiteral("format")});
    QCOMPARE(options.value(QStringLiteral("format")).userType(), int(QMetaType::Int));
    QCOMPARE(options.value(QStringLiteral("format")).toInt(), 1);

    // Handed back unchanged, the plain integer no longer selects ASCII.
    QVERIFY(loader->save(path("again.ppm"), QStringLiteral("ppm"), image, options));
    // Starts with the value that isn't expected, so an untouched output argument would fail.
    PPM_Format flavour = PPM_Ascii;
    QVERIFY(loadPPM(path("again.ppm"), &flavour));
    QCOMPARE(flavour, PPM_Binary);

    const QList<ImageLoaderOption> descriptors = loader->pluginForFile("x.ppm", true, true)->options();
    QCOMPARE(descriptors.size(), 1);
    QCOMPARE(descriptors[0].type, qint32(ImageLoaderOption::Enumeration));
    QCOMPARE(descriptors[0].defaultValue, QVariant(0));
    QCOMPARE(descriptors[0].entries.size(), 2);
    QCOMPARE(descriptors[0].entries[1].key, QStringLiteral("ascii"));
    // Unlike the reported integer, the value in the descriptor has the enum type and so does
    // select ASCII when it is used as the option.
    QCOMPARE(descriptors[0].entries[1].value.value<PPM_Format>(), PPM_Ascii);
}

void TestImageCodecs::ppmHeaderForms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("first");
    QTest::newRow("comment without space") << QByteArray("P6\n#comment 9 9\n1 1\n255\n\x01\x02\x03") << QSize(1, 1)
                                           << qRgb(1, 2, 3);
    QTest::newRow("comments between numbers") << QByteArray("P3 # size follows\n2 # width\n1\n# maxval\n255\n1 2 3 4 5 6")
                                              << QSize(2, 1) << qRgb(1, 2, 3);
    // Digits are read up to the first other character, so "2px" counts as 2. In the next row a
    // word without a leading digit is skipped.
    QTest::newRow("number followed by letters") << QByteArray("P6 2px 1 255\n\x01\x02\x03\x04\x05\x06") << QSize(2, 1)
                                                << qRgb(1, 2, 3);
    QTest::newRow("word that is not a number") << QByteArray("P6 width 1 1 255\n\x07\x08\x09") << QSize(1, 1)
                                               << qRgb(7, 8, 9);
    // Both CR and LF must be skipped after the last number, but no more: the first sample, 10, is
    // itself the code of a line feed.
    QTest::newRow("CR LF after header") << QByteArray("P6\r\n1 1\r\n255\r\n\x0a\x0b\x0c") << QSize(1, 1)
                                        << qRgb(10, 11, 12);
    // Scaling is value * 255 / 15, so 8 gives 136.
    QTest::newRow("maxval 15 is scaled") << QByteArray("P3 1 1 15\n15 0 8") << QSize(1, 1) << qRgb(255, 0, 136);
    // Values above maxval aren't scaled: 300 - 256 is 44, and 70000 modulo 256 is 112.
    QTest::newRow("sample above maxval keeps its low 8 bits") << QByteArray("P3 1 1 100\n101 300 70000") << QSize(1, 1)
                                                              << qRgb(101, 44, 112);
    // 0x65 is 101, above maxval, and stays. 100 scales to 255, and 1 gives 2.55, which is rounded
    // to 3.
    QTest::newRow("binary sample above maxval keeps its byte") << QByteArray("P6 1 1 100\n\x65\x64\x01") << QSize(1, 1)
                                                               << qRgb(101, 255, 3);
    QTest::newRow("trailing data ignored") << QByteArray("P6 1 1 255\n\x01\x02\x03garbage") << QSize(1, 1)
                                           << qRgb(1, 2, 3);
}

void TestImageCodecs::ppmHeaderForms()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QRgb, first);
    const auto image = decodePPM(file);
    // Must come before the image is used, as a refused file gives a null result.
    QVERIFY(image);
    QCOMPARE(QSize(int(image->width()), int(image->height())), size);
    QCOMPARE(toQImage(*image).pixel(0, 0), first);
}

void TestImageCodecs::psdChannelsAndCompression_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("packed");
    QTest::newRow("RGB raw") << 3 << false;
    QTest::newRow("RGBA raw") << 4 << false;
    QTest::newRow("RGB PackBits") << 3 << true;
    QTest::newRow("RGBA PackBits") << 4 << true;
    // The fourth channel is alpha; a fifth must be read past without changing the result.
    QTest::newRow("extra channel ignored") << 5 << true;
}

void TestImageCodecs::psdChannelsAndCompression()
{
    QFETCH(int, channels);
    QFETCH(bool, packed);
    // A packet covers at most 128 bytes, so each row needs several.
    const int width = 150; // wider than one PackBits packet
    const int height = 3;
    QList<QByteArray> planes;
    for (int c = 0; c < channels; ++c) {
        QByteArray plane;
        for (int i = 0; i < width * height; ++i)
            plane.append(char(c == 3 ? 255 : (i / 7 * (c + 1)) % 256)); // opaque: colours stay as stored
        planes << plane;
    }
    const auto image = decodePSD(psdFile(width, height, planes, packed));
    QVERIFY(image);
    QCOMPARE(image->format(), channels >= 4 ? Image::Format_ARGB : Image::Format_RGB);
    // 37 doesn't divide the width, so the samples fall on different columns in all three rows.
    for (int i = 0; i < width * height; i += 37) {
        const Color32 c = image->pixels()[i];
        QCOMPARE(c.r, quint8(planes[0][i]));
        QCOMPARE(c.g, quint8(planes[1][i]));
        QCOMPARE(c.b, quint8(planes[2][i]));
        QCOMPARE(c.a, quint8(255));
    }
}

// Stored colours are blended with white, and loading takes that out again. At alpha 128 the share
// of white is 127: (200 - 127) * 255 / 128 is 145 after truncation, and (128 - 127) * 255 / 128 is
// 1. Stored values below 127 would turn negative and give 0. At alpha 0 nothing can be recovered,
// so the pixel becomes all zero.
void TestImageCodecs::psdUnblendsFromWhite_data()
{
    QTest::addColumn<QRgb>("stored");
    QTest::addColumn<QRgb>("loaded");
    QTest::newRow("transparent") << qRgba(120, 130, 140, 0) << qRgba(0, 0, 0, 0);
    QTest::newRow("opaque") << qRgba(120, 130, 140, 255) << qRgba(120, 130, 140, 255);
    QTest::newRow("half") << qRgba(200, 255, 128, 128) << qRgba(145, 255, 1, 128);
    QTest::newRow("below the blend clamps to 0") << qRgba(10, 100, 126, 128) << qRgba(0, 0, 0, 128);
}

void TestImageCodecs::psdUnblendsFromWhite()
{
    QFETCH(QRgb, stored);
    QFETCH(QRgb, loaded);
    // One plane per channel, each a single byte for the single pixel.
    const QList<QByteArray> planes{QByteArray(1, char(qRed(stored))), QByteArray(1, char(qGreen(stored))),
                                   QByteArray(1, char(qBlue(stored))), QByteArray(1, char(qAlpha(stored)))};
    QVERIFY(writeFile("pixel.psd", psdFile(1, 1, planes, false)));
    ImageLoaderOptions options{{QStringLiteral("kept"), 2}};
    QString format;
    QImage image;
    QVERIFY(ImageLoader::instance()->load(path("pixel.psd"), &format, &image, &options));
    QCOMPARE(image.pixel(0, 0), loaded);
    QCOMPARE(format, QStringLiteral("psd"));
    // Loading a PSD leaves the caller's options alone, where TGA and PPM replace them.
    QCOMPARE(options.value(QStringLiteral("kept")), QVariant(2));
}

namespace {

// Tags read straight from a file. Zero stands for a tag that wasn't found, or for all of them if
// the file couldn't be opened.
struct TiffTags
{
    quint16 samples = 0;
    quint16 bits = 0;
    quint16 sampleFormat = 0;
    quint16 photometric = 0;
    quint16 compression = 0;
    quint16 orientation = 0;
    quint16 extraSamples = 0;
};

// Reads the tags with libtiff itself, so the writer is checked independently of the reader in the
// codec.
TiffTags readTags(const QString& fileName)
{
    TiffTags tags;
    TIFF* tif = TIFFOpen(QFile::encodeName(fileName).constData(), "r");
    if (!tif)
        return tags;
    quint16 extraCount = 0;
    // Will point into memory that belongs to the TIFF handle, so the value has to be copied before
    // TIFFClose.
    quint16* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &tags.bits);
    TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &tags.sampleFormat);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &tags.photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &tags.compression);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &tags.orientation);
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount == 1)
        tags.extraSamples = extra[0];
    TIFFClose(tif);
    return tags;
}

// A one-row TIFF of the given sample layout holding the raw sample bytes.
bool writeTiff(const QString& fileName, int width, int samples, int bits, int sampleFormat, int photometric,
               const QByteArray& row)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(fileName).constData(), "w");
    if (!tif)
        return false;
    // The layout must be complete before the first scanline is written. The row has to hold width
    // * samples * bits / 8 bytes, as libtiff gets no length to check.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, sampleFormat);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Two samples are grey plus one, four are RGB plus one. The additional one must be declared,
    // here as alpha that isn't multiplied into the colours.
    if (samples == 2 || samples == 4) {
        const quint16 extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // libtiff wants a writable buffer and may change it, so it gets a copy.
    QByteArray line = row;
    const bool written = TIFFWriteScanline(tif, line.data(), 0, 0) >= 0;
    // Runs after a failed write too, since it also frees the handle.
    TIFFClose(tif);
    return written;
}

// Puts the values one after another in the machine's own byte order, which is how libtiff expects
// samples in memory.
template <typename T>
QByteArray sampleBytes(std::initializer_list<T> values)
{
    QByteArray out;
    for (T value : values)
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    return out;
}

} // namespace

void TestImageCodecs::tiffWriterTags_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::newRow("with alpha") << true;
    QTest::newRow("without alpha") << false;
}

void TestImageCodecs::tiffWriterTags()
{
    QFETCH(bool, alpha);
    const QImage source = alpha ? pattern(false) : pattern(false).convertToFormat(QImage::Format_RGB32);
    QVERIFY(ImageLoader::instance()->save(path("tags.tiff"), QStringLiteral("TIFF"), source, {}));
    const TiffTags tags = readTags(path("tags.tiff"));
    QCOMPARE(tags.samples, quint16(alpha ? 4 : 3));
    // The writer stores each sample as a 32-bit float although the source has 8 bits. The last
    // check below shows that this way there and back loses nothing.
    QCOMPARE(tags.bits, quint16(32));
    QCOMPARE(tags.sampleFormat, quint16(SAMPLEFORMAT_IEEEFP));
    QCOMPARE(tags.photometric, quint16(PHOTOMETRIC_RGB));
    QCOMPARE(tags.compression, quint16(COMPRESSION_NONE));
    QCOMPARE(tags.orientation, quint16(ORIENTATION_TOPLEFT));
    // Without alpha no such tag is written, and readTags leaves its zero.
    QCOMPARE(tags.extraSamples, quint16(alpha ? EXTRASAMPLE_UNASSALPHA : 0));
    QString format;
    QImage image;
    QVERIFY(ImageLoader::instance()->load(path("tags.tiff"), &format, &image, nullptr));
    QCOMPARE(format, QStringLiteral("tiff"));
    QCOMPARE(image, source);
}

void TestImageCodecs::tiffSampleConversion_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QRgb>("pixel");
    // Samples are scaled and then cut off, not rounded or shifted: 32768 * 255 / 65535 is about
    // 127.5 and gives 127, where taking the high byte would give 128.
    QTest::newRow("16 bits") << 16 << int(SAMPLEFORMAT_UINT) << sampleBytes<quint16>({65535, 32768, 0})
                             << qRgb(255, 127, 0);
    QTest::newRow("32-bit integers") << 32 << int(SAMPLEFORMAT_UINT)
                                     << sampleBytes<quint32>({0xffffffffu, 0x80000000u, 0xffu}) << qRgb(255, 127, 0);
    // 10 / 255 must come back as exactly 10, in spite of the truncation.
    QTest::newRow("float in range") << 32 << int(SAMPLEFORMAT_IEEEFP) << sampleBytes<float>({1.0f, 0.5f, 10 / 255.0f})
                                    << qRgb(255, 127, 10);
    // Floats are limited to the range from 0 to 1 before scaling, and NaN ends up as 0.
    QTest::newRow("float out of range and NaN")
        << 32 << int(SAMPLEFORMAT_IEEEFP) << sampleBytes<float>({2.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
        << qRgb(255, 0, 0);
}

void TestImageCodecs::tiffSampleConversion()
{
    QFETCH(int, bits);
    QFETCH(int, sampleFormat);
    QFETCH(QByteArray, row);
    QFETCH(QRgb, pixel);
    // One pixel with three samples and no alpha, hence the RGB32 result below.
    QVERIFY(writeTiff(path("samples.tif"), 1, 3, bits, sampleFormat, PHOTOMETRIC_RGB, row));
    const QImage image = ImageLoader::instance()->load(path("samples.tif"));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.pixel(0, 0), pixel);
}

void TestImageCodecs::tiffRefusesGreyImages_data()
{
    QTest::addColumn<int>("samples");
    QTest::newRow("grey") << 1;
    QTest::newRow("grey with alpha") << 2;
}

void TestImageCodecs::tiffRefusesGreyImages()
{
    QFETCH(int, samples);
    QVERIFY(writeTiff(path("grey.tif"), 2, samples, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK,
                      QByteArray(2 * samples, char(100))));
    // Starts as a real image, so the last check shows that a failed load sets it to null.
    QImage image(1, 1, QImage::Format_ARGB32);
    QVERIFY(!ImageLoader::instance()->load(path("grey.tif"), nullptr, &image, nullptr));
    QVERIFY(image.isNull());
}

void TestImageCodecs::tiffReportsCompression()
{
    const QImage source = pattern(false);
    QVERIFY(saveTIFF(path("lzw.tif"), *fromQImage(source), COMPRESSION_LZW));
    // Zero is not the value of LZW, so an output argument that isn't filled in would fail.
    quint16 compression = 0;
    const auto image = loadTIFF(path("lzw.tif"), &compression);
    QVERIFY(image);
    QCOMPARE(compression, quint16(COMPRESSION_LZW));
    QCOMPARE(toQImage(*image), source);
}

void TestImageCodecs::tiffFailuresStayOffTheConsole()
{
    // A little-endian TIFF header that places the directory at byte 8, where a count of 65535
    // entries follows and then nothing.
    const QByteArray broken = QByteArray("II*\0", 4) + QByteArray("\x08\0\0\0\xff\xff", 6);
    QVERIFY(writeFile("broken.tif", broken));
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // Text still in the buffer would otherwise end up in the capture file and fail the test.
    fflush(stderr);
    // Redirects the descriptor itself, which also catches what a C library prints. The old one is
    // kept to be restored.
    const int savedStderr = dup(STDERR_FILENO);
    dup2(captured.handle(), STDERR_FILENO);
    // No check may stand between here and the restore: a failed one returns at once and would
    // leave stderr redirected. Results are therefore stored first and checked afterwards.
    const bool loaded = bool(loadTIFF(path("broken.tif")));
    const bool saved = saveTIFF(path("nofolder/out.tif"), Image(1, 1), COMPRESSION_NONE);
    const bool savedUnknownCodec = saveTIFF(path("codec.tif"), Image(1, 1), 60000);
    // Pushes out buffered messages while stderr still leads to the file, or they would be missed.
    fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    QVERIFY(!loaded);
    QVERIFY(!saved);
    QVERIFY(!savedUnknownCodec);
    // The folder exists in this case, so a file could have been created; a refused compression
    // must leave none behind.
    QVERIFY(!QFile::exists(path("codec.tif")));
    // Opened anew by name, so that reading starts at the first byte.
    QFile output(captured.fileName());
    QVERIFY(output.open(QIODevice::ReadOnly));
    QCOMPARE(output.readAll(), QByteArray());
}

// The codecs work on QImage alone and need no GUI application.
QTEST_GUILESS_MAIN(TestImageCodecs)
#include "tst_imagecodecs.moc"
