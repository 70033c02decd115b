// Broken and hostile image files: each must fail cleanly, without a crash, a read outside
// the data or a large allocation. CI runs this under AddressSanitizer as well.
#include "CraftedImageFiles.h"
#include "imagelib/ImageConversion.h"
#include "imagelib/ImageLoader.h"
#include "imagelib/codecs/PpmCodec.h"
#include "imagelib/codecs/PsdCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TiffCodec.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

using namespace QtUniversalImageLoader;
using namespace UniversalImageLoader;
using namespace CraftedImageFiles;

namespace {

// The most memory the process has held so far, in KiB.
long peakResidentKiB()
{
    // This is a high-water mark that never falls, so the difference between two calls shows only
    // growth beyond the earlier peak. Linux reports it in KiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Whatever the process writes to its standard error while it lives.
class StandardErrorCapture
{
public:
    // Works on the file descriptor, so it also catches what C libraries such as libpng print, not
    // just output through Qt. If the temporary file cannot be opened, nothing is redirected.
    StandardErrorCapture()
    {
        if (m_file.open()) {
            // Text still buffered from before must go out to the real standard error, or it would
            // be taken for output of the tested code.
            std::fflush(stderr);
            m_saved = dup(STDERR_FILENO);
            dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    // A failed check leaves the test function early; the destructor then gives the process its
    // standard error back.
    ~StandardErrorCapture() { restore(); }
    QByteArray text()
    {
        // Ends the capture before reading: the flush in restore() is what brings buffered output
        // into the file.
        restore();
        // The duplicated descriptor shares its file position with m_file, so after writing it
        // stands at the end.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        // Both text() and the destructor come here, and only the first call may put the descriptor
        // back.
        if (m_saved < 0)
            return;
        // Must come before dup2, while the descriptor still leads to the file; later the buffered
        // text would escape to the console.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    // The duplicate of the original standard error, owned by this object; -1 means that nothing is
    // redirected.
    int m_saved = -1;
};

QByteArray pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A BMP header that declares width x height pixels of 24 bits, with next to no pixel data.
QByteArray bmpDeclaring(qint32 width, qint32 height)
{
    // The two headers take 14 + 40 = 54 bytes, which leaves 88 zero bytes for pixels, whatever
    // size is declared.
    QByteArray data(142, '\0');
    uchar* bytes = reinterpret_cast<uchar*>(data.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(quint32(data.size()), bytes + 2);
    // The offset of the pixel data, directly behind both headers.
    qToLittleEndian<quint32>(54, bytes + 10);
    qToLittleEndian<quint32>(40, bytes + 14);
    qToLittleEndian<qint32>(width, bytes + 18);
    qToLittleEndian<qint32>(height, bytes + 22);
    qToLittleEndian<quint16>(1, bytes + 26);
    qToLittleEndian<quint16>(24, bytes + 28);
    return data;
}

using Decoder = std::function<std::unique_ptr<Image>(const QByteArray&)>;

// The names are those in the codec column of the test tables. Any name other than the first three
// gets the TIFF decoder, so a new codec needs its own branch here.
Decoder decoderFor(const QString& codec)
{
    if (codec == QLatin1String("tga"))
        return [](const QByteArray& data) { return decodeTGA(data); };
    if (codec == QLatin1String("ppm"))
        return [](const QByteArray& data) { return decodePPM(data); };
    if (codec == QLatin1String("psd"))
        return [](const QByteArray& data) { return decodePSD(data); };
    return [](const QByteArray& data) { return decodeTIFF(data); };
}

// Chosen so that no channel leaves 0 to 255: red and green reach 160, blue 180, and alpha falls
// from 255 to 255 - 8 * 4 * 5 = 95.
QImage samplePattern()
{
    QImage image(9, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 20, y * 40, (x / 3) * 90, 255 - x * y * 5));
    return image;
}

// Dividing i by 4 first gives runs of four equal bytes, which PackBits can shorten. The factor c +
// 3 makes the planes differ, and large products simply wrap in the cast to char.
QList<QByteArray> samplePlanes(int channels, int size)
{
    QList<QByteArray> planes;
    for (int c = 0; c < channels; ++c) {
        QByteArray plane;
        for (int i = 0; i < size; ++i)
            plane.append(char(i / 4 * (c + 3)));
        planes << plane;
    }
    return planes;
}

QByteArray validTga()
{
    return encodeTGA(*fromQImage(samplePattern()));
}

QByteArray validRleTga()
{
    TgaHeader header;
    // Type 10 is run-length encoded true colour.
    header.imageType = 10;
    header.width = 200;
    header.height = 2;
    header.pixelBits = 24;
    QList<QByteArray> pixels;
    // Nine pixels in a row share a value. Pixels 198 to 206 all hold 22, so that run spans the end
    // of the first row at 200.
    for (int i = 0; i < 400; ++i)
        pixels << QByteArray(3, char(i / 9));
    return tgaHeader(header) + tgaRle(pixels);
}

QByteArray validTiff()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("valid.tif"));
    QFile file(fileName);
    // The file is opened only once the save has succeeded, as || stops at the first failure. An
    // empty result is reported by validSamplesDecode.
    if (!saveTIFF(fileName, *fromQImage(samplePattern()), 1) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Rewrites a tag of the first directory of a little-endian TIFF as one LONG value.
QByteArray withTiffTag(QByteArray tiff, quint16 tag, quint32 value)
{
    // Bytes 4 to 7 of the header hold the position of the first directory, which begins with a
    // 2-byte count followed by entries of 12 bytes. None of these positions are checked here, so
    // the input must be a complete TIFF.
    const quint32 directory = qFromLittleEndian<quint32>(tiff.constData() + 4);
    const quint16 count = qFromLittleEndian<quint16>(tiff.constData() + directory);
    for (quint32 i = 0; i < count; ++i) {
        char* entry = tiff.data() + directory + 2 + i * 12;
        if (qFromLittleEndian<quint16>(entry) != tag)
            continue;
        // Type 4 is LONG. Type and count are rewritten along with the value, so it sits in the
        // entry itself even where the old one held several values or pointed elsewhere in the
        // file. A tag that is absent leaves the bytes unchanged.
        qToLittleEndian<quint16>(4, entry + 2);
        qToLittleEndian<quint32>(1, entry + 4);
        qToLittleEndian<quint32>(value, entry + 8);
    }
    return tiff;
}

QByteArray psdHeaderOnly(quint32 width, quint32 height, quint16 compression)
{
    QByteArray psd = psdFile(1, 1, samplePlanes(3, 1), false).left(34);
    psd.replace(14, 8, QByteArray());
    QByteArray size;
    // PSD stores the height before the width, both big-endian, from offset 14 on.
    appendBe(size, height, 4);
    appendBe(size, width, 4);
    psd.insert(14, size);
    appendBe(psd, compression, 2);
    return psd;
}

} // namespace

// Each damaged row changes a sample that decodes while intact, so a refusal can be traced to the
// damage. The rows call the codecs directly through decoderFor(), while two further tests go
// through ImageLoader to see what its caller gets on failure. The last test replaces chosen damage
// with random bytes.
class TestDamagedImages : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void validSamplesDecode_data();
    void validSamplesDecode();
    void damagedFilesFail_data();
    void damagedFilesFail();
    void damagedFileFailsThroughLoader();
    void platformFormatsFailWithTheirReason_data();
    void platformFormatsFailWithTheirReason();
    void mutatedFilesNeverCrash_data();
    void mutatedFilesNeverCrash();

private:
    // These two are not slots because Qt Test would run a private slot as a test of its own.
    static void addValidSamples();
    static void addTruncations(const char* codec, const char* name, const QByteArray& valid,
                               const QList<int>& cuts);
};

void TestDamagedImages::cleanupTestCase()
{
    ImageLoader::instance(true);
}

// Fills the table for both validSamplesDecode and mutatedFilesNeverCrash, so every file that gets
// mutated is also checked intact.
void TestDamagedImages::addValidSamples()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("tga") << "tga" << validTga();
    QTest::newRow("tga rle") << "tga" << validRleTga();
    QTest::newRow("ppm binary") << "ppm" << encodePPM(*fromQImage(samplePattern()), PPM_Binary);
    QTest::newRow("ppm ascii") << "ppm" << encodePPM(*fromQImage(samplePattern()), PPM_Ascii);
    // 200 x 3 pixels make 600 bytes in each of the four planes, which is the size samplePlanes()
    // is given.
    QTest::newRow("psd raw") << "psd" << psdFile(200, 3, samplePlanes(4, 600), false);
    QTest::newRow("psd packbits") << "psd" << psdFile(200, 3, samplePlanes(4, 600), true);
    QTest::newRow("tiff") << "tiff" << validTiff();
}

void TestDamagedImages::validSamplesDecode_data()
{
    addValidSamples();
}

// The damaged rows below are made from these; they must decode while intact.
void TestDamagedImages::validSamplesDecode()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, data);
    // Without this check a sample that could not be built would look like a decoder fault.
    QVERIFY(!data.isEmpty());
    QVERIFY(decoderFor(codec)(data));
}

void TestDamagedImages::addTruncations(const char* codec, const char* name, const QByteArray& valid,
                                       const QList<int>& cuts)
{
    for (int cut : cuts) {
        // A negative cut counts from the end, so -1 drops just the last byte, and 0 gives an empty
        // file. The row name carries the resulting length, which keeps the names apart.
        const int length = cut < 0 ? valid.size() + cut : cut;
        QTest::addRow("%s cut to %d bytes", name, length) << codec << valid.left(length);
    }
}

void TestDamagedImages::damagedFilesFail_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("data");

    const QByteArray tga = validTga();
    // A TGA header has 18 bytes: 17 cuts into it, and 18 leaves it whole but without any pixels.
    addTruncations("tga", "tga", tga, {0, 1, 10, 17, 18, tga.size() / 2, -1});
    addTruncations("tga", "tga rle", validRleTga(), {20, 40, -1});
    TgaHeader h;
    // 65535 * 65535 is 4294836225 pixels, too many for a signed 32-bit count even before
    // multiplying by the bytes per pixel.
    h.width = 65535;
    h.height = 65535;
    QTest::newRow("tga 65535 x 65535") << "tga" << tgaHeader(h) + QByteArray(64, '\x7f');
    // 8192 * 8192 is 64 Mi pixels, which fits a 32-bit count, so the claim has to be held against
    // the 64 bytes that follow.
    h.width = h.height = 8192;
    QTest::newRow("tga 8192 x 8192 with little data") << "tga" << tgaHeader(h) + QByteArray(64, '\x7f');
    // Keeps the size from above. The first byte, 0x7f, now announces a raw packet of 128 pixels,
    // more than the 63 bytes left can fill.
    h.imageType = 10;
    QTest::newRow("tga rle 8192 x 8192 with little data") << "tga" << tgaHeader(h) + QByteArray(64, '\x7f');
    // The header is reset to its defaults before most cases, so that only the fields set next set
    // a row apart.
    h = TgaHeader();
    h.width = 0;
    QTest::newRow("tga zero width") << "tga" << tgaHeader(h) + QByteArray(4, 'x');
    // TGA defines types 1 to 3 and 9 to 11 for plain and run-length encoded images; 0 means that
    // there is no image data.
    for (int type : {0, 4, 32, 33}) {
        h = TgaHeader();
        h.imageType = type;
        QTest::addRow("tga image type %d", type) << "tga" << tgaHeader(h) + QByteArray(4, 'x');
    }
    h = TgaHeader();
    h.pixelBits = 12;
    QTest::newRow("tga 12 bits") << "tga" << tgaHeader(h) + QByteArray(4, 'x');
    h = TgaHeader();
    h.id = QByteArray(10, 'i');
    // The header claims an id of 10 bytes, and the cut at 22 leaves 4 of them.
    QTest::newRow("tga id beyond the end") << "tga" << tgaHeader(h).left(22);
    h = TgaHeader();
    h.imageType = 1;
    h.pixelBits = 8;
    h.colorMapLength = 2;
    h.colorMapEntryBits = 24;
    // Two entries of 24 bits fill the 6 bytes, and the valid indices are 0 and 1; the pixel asks
    // for 5.
    QTest::newRow("tga index outside colour map") << "tga" << tgaHeader(h) + QByteArray(6, '\0') + "\x05";
    QTest::newRow("tga colour map beyond the end") << "tga" << tgaHeader(h) + QByteArray(3, '\0');
    // The pixel index is now 1, which is in range, so the entry width is what must be refused.
    h.colorMapEntryBits = 12;
    QTest::newRow("tga 12-bit colour map") << "tga" << tgaHeader(h) + QByteArray(6, '\0') + "\x01";
    h = TgaHeader();
    h.imageType = 2;
    h.colorMapLength = 0;
    QByteArray mapType2 = tgaHeader(h) + QByteArray(4, 'x');
    // Byte 1 is the colour map type, where TGA defines just 0 and 1. It is patched into the
    // finished header.
    mapType2[1] = 2;
    QTest::newRow("tga colour map type 2") << "tga" << mapType2;
    h = TgaHeader();
    h.imageType = 10;
    h.width = 8;
    h.pixelBits = 24;
    // 0x07 announces 8 raw pixels, 24 bytes at 24 bits, but only 9 bytes follow.
    QTest::newRow("tga rle raw packet beyond the end") << "tga" << tgaHeader(h) + "\x07" + QByteArray(9, 'p');

    const QByteArray p6 = encodePPM(*fromQImage(samplePattern()), PPM_Binary);
    const QByteArray p3 = encodePPM(*fromQImage(samplePattern()), PPM_Ascii);
    addTruncations("ppm", "ppm binary", p6, {0, 1, 2, 4, 7, 10, p6.size() / 2, -1});
    // No cut of a single byte here: a last number that loses a digit, such as 255 becoming 25, is
    // still a number.
    addTruncations("ppm", "ppm ascii", p3, {35, 38, p3.size() / 2});
    QTest::newRow("ppm header without maxval") << "ppm" << QByteArray("P6\n10 10\n");
    // The 255 stands behind #, so it belongs to the comment and the header has no maxval.
    QTest::newRow("ppm header inside a comment") << "ppm" << QByteArray("P6\n10 10\n# 255 comes later");
    QTest::newRow("ppm magic P5") << "ppm" << QByteArray("P5 1 1 255\n\1\2\3");
    QTest::newRow("ppm magic P7") << "ppm" << QByteArray("P7 1 1 255\n\1\2\3");
    QTest::newRow("ppm no P") << "ppm" << QByteArray("Q6 1 1 255\n\1\2\3");
    // The product is 10000000000 pixels, which would wrap to 1410065408 in 32 bits.
    QTest::newRow("ppm 100000 x 100000") << "ppm" << QByteArray("P6 100000 100000 255\n") + QByteArray(64, 'x');
    QTest::newRow("ppm 8192 x 8192 with little data") << "ppm" << QByteArray("P6 8192 8192 255\n") + QByteArray(64, 'x');
    QTest::newRow("ppm ascii 8192 x 8192 with little data") << "ppm" << QByteArray("P3 8192 8192 255\n1 2 3 4 5 6");
    // Twenty nines exceed even an unsigned 64-bit integer, so the number parser itself has to
    // notice.
    QTest::newRow("ppm overflowing width") << "ppm" << QByteArray("P6 99999999999999999999 1 255\n\1\2\3");
    QTest::newRow("ppm negative width") << "ppm" << QByteArray("P6 -1 1 255\n\1\2\3");
    QTest::newRow("ppm zero height") << "ppm" << QByteArray("P6 1 0 255\n\1\2\3");
    QTest::newRow("ppm maxval 0") << "ppm" << QByteArray("P6 1 1 0\n\1\2\3");
    // With two bytes per sample the 6 bytes are a complete pixel, so the maxval is the reason to
    // refuse and not missing data.
    QTest::newRow("ppm maxval 65535") << "ppm" << QByteArray("P6 1 1 65535\n\1\2\3\4\5\6");
    QTest::newRow("ppm word in ascii data") << "ppm" << QByteArray("P3 1 1 255\n1 two 3");

    const QByteArray psdRaw = psdFile(200, 3, samplePlanes(4, 600), false);
    const QByteArray psdPacked = psdFile(200, 3, samplePlanes(4, 600), true);
    addTruncations("psd", "psd raw", psdRaw, {0, 4, 20, 30, 37, psdRaw.size() / 2, -1});
    // The table of row lengths begins at offset 40 and takes 2 bytes for each of 4 * 3 rows, so a
    // cut at 50 falls inside it.
    addTruncations("psd", "psd packbits", psdPacked, {38, 50, psdPacked.size() / 2, -1});
    QTest::newRow("psd 30000 x 30000") << "psd" << psdHeaderOnly(30000, 30000, 0) + QByteArray(64, 'x');
    QTest::newRow("psd 4 G x 4 G") << "psd" << psdHeaderOnly(0xffffffffu, 0xffffffffu, 1) + QByteArray(64, 'x');
    QTest::newRow("psd 8192 x 8192 packbits with little data")
        << "psd" << psdHeaderOnly(8192, 8192, 1) + QByteArray(64, 'x');
    QTest::newRow("psd zero width") << "psd" << psdHeaderOnly(0, 5, 0) + QByteArray(64, 'x');
    const struct
    {
        const char* name;
        bool packed;
        int offset;
        char value;
    } psdPatches[] = {
        {"psd wrong signature", false, 0, 'X'},
        {"psd version 2", false, 5, 2},
        {"psd two channels", false, 13, 2},
        {"psd 16 bits", false, 23, 16},
        {"psd CMYK", false, 25, 4},
        {"psd section beyond the end", false, 26, 0x7f},
        {"psd zip compression", false, 39, 2},
        {"psd row length beyond the end", true, 40, 0x7f},
    };
    for (const auto& patch : psdPatches) {
        QByteArray psd = patch.packed ? psdPacked : psdRaw;
        psd[patch.offset] = patch.value;
        QTest::newRow(patch.name) << "psd" << psd;
    }
    // A one-row image whose third channel's row is replaced by the given PackBits data.
    const auto withLastRow = [](const QByteArray& packed) {
        const QList<QByteArray> planes{QByteArray(4, 'a'), QByteArray(4, 'b'), QByteArray(4, 'c')};
        QByteArray psd = psdFile(4, 1, planes, true);
        // Four equal bytes pack into two, a run header and the byte, so the last two bytes of the
        // file are the third channel's row.
        psd.replace(psd.size() - 2, 2, packed);
        // The third row length is at 44 and 45. It is corrected to match the new data, so that the
        // packet itself is the only thing wrong; this holds for fewer than 256 bytes.
        psd[45] = char(packed.size());
        return psd;
    };
    // A header of 5 means 6 literal bytes, two more than the row of 4 can take.
    QTest::newRow("psd packbits literal beyond the row") << "psd" << withLastRow(QByteArray("\x05", 1) + "abcdef");
    // 0xf8 is -8 and so repeats the next byte 9 times, past the end of the row.
    QTest::newRow("psd packbits run beyond the row") << "psd" << withLastRow(QByteArray("\xf8", 1) + "c");
    // 0xfe is -2, a run of 3, which leaves the last pixel of the row without data.
    QTest::newRow("psd packbits row too short") << "psd" << withLastRow(QByteArray("\xfe", 1) + "c");

    const QByteArray tiff = validTiff();
    // The first 8 bytes are the header, so a cut there leaves a directory position that points
    // past the end.
    addTruncations("tiff", "tiff", tiff, {0, 4, 8, tiff.size() / 2, -1});
    // Each call returns a changed copy, so nesting them alters both sizes while the pixel data
    // stays that of the 9 x 5 sample.
    QTest::newRow("tiff 100000 x 100000")
        << "tiff" << withTiffTag(withTiffTag(tiff, TIFFTAG_IMAGEWIDTH, 100000), TIFFTAG_IMAGELENGTH, 100000);
    QTest::newRow("tiff 8192 x 8192 with little data")
        << "tiff" << withTiffTag(withTiffTag(tiff, TIFFTAG_IMAGEWIDTH, 8192), TIFFTAG_IMAGELENGTH, 8192);
    QTest::newRow("tiff 5 samples") << "tiff" << withTiffTag(tiff, TIFFTAG_SAMPLESPERPIXEL, 5);
    QTest::newRow("tiff 12 bits") << "tiff" << withTiffTag(tiff, TIFFTAG_BITSPERSAMPLE, 12);
    QTest::newRow("tiff 64-bit float") << "tiff" << withTiffTag(tiff, TIFFTAG_BITSPERSAMPLE, 64);
    QTest::newRow("tiff CMYK") << "tiff" << withTiffTag(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    QTest::newRow("tiff strip beyond the end") << "tiff" << withTiffTag(tiff, TIFFTAG_STRIPOFFSETS, 0x7fffffff);
    QByteArray magic = tiff;
    magic[0] = 'X';
    QTest::newRow("tiff wrong magic") << "tiff" << magic;
}

void TestDamagedImages::damagedFilesFail()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, data);
    // Has to be read before decoding. An 8192 x 8192 image at 4 bytes per pixel takes 256 MiB once
    // written to, far above the 32 MiB allowed.
    const long peakBefore = peakResidentKiB();
    QVERIFY(!decoderFor(codec)(data));
    // A size in the header alone must not make the decoder allocate (and clear) the image.
    QVERIFY2(peakResidentKiB() - peakBefore < 32 * 1024, "the decoder allocated a large buffer");
}

void TestDamagedImages::damagedFileFailsThroughLoader()
{
    QTemporaryDir dir;
    // The upper-case suffix makes the loader's choice by file name part of the test.
    const QString fileName = dir.filePath(QStringLiteral("damaged.TGA"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(validTga().left(40));
    file.close();
    // Starts as a real image, so isNull() below proves that the failed load cleared it. The format
    // and the options start with marks of their own, which must survive.
    QImage image(4, 4, QImage::Format_ARGB32);
    QString format = QStringLiteral("unchanged");
    ImageLoaderOptions options{{QStringLiteral("kept"), 1}};
    QVERIFY(!ImageLoader::instance()->load(fileName, &format, &image, &options));
    QVERIFY(image.isNull());
    QCOMPARE(format, QStringLiteral("unchanged"));
    QCOMPARE(options.size(), 1);
    // The overload that returns the image signals a file that does not exist by a null image, too.
    QVERIFY(ImageLoader::instance()->load(dir.filePath(QStringLiteral("missing.tga"))).isNull());
}

void TestDamagedImages::platformFormatsFailWithTheirReason_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray png = pngOf(samplePattern());
    QTest::newRow("png cut in its image data") << "cut.png" << png.left(png.size() / 2) << "libpng error: Read Error";
    QByteArray badCrc = png;
    // The signature, chunk length and chunk type take 16 bytes and the width 4, so byte 20 is the
    // top byte of the height. The checksum is left as it was and no longer fits.
    badCrc[20] = char(badCrc[20] ^ 0x40); // inside IHDR
    QTest::newRow("png with a damaged header") << "crc.png" << badCrc << "libpng error: IHDR: CRC error";
    // 33554440 * 6 is 201326640 pixels, about three times 64 Mi, claimed by a file of 142 bytes.
    QTest::newRow("bmp declaring 33554440 x 6 pixels") << "huge.bmp" << bmpDeclaring(33554440, 6) << "64 Mi";
    // Read as what its name says, never sniffed and decoded as the XPM it is.
    QTest::newRow("xpm text named gif") << "pixmap.gif"
                                        << QByteArray("/* XPM */\nstatic char*x[]={\"1 1 1 1\",\"a c #ff0000\",\"a\"};\n")
                                        << QString();
}

void TestDamagedImages::platformFormatsFailWithTheirReason()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    const long peakBefore = peakResidentKiB();
    // Set up directly before the load, so that nothing but the loader's output can be caught.
    StandardErrorCapture console;
    QVERIFY(ImageLoader::instance()->load(path).isNull());
    // The codec's own words go to the caller, who names the file; none reach the console.
    QCOMPARE(console.text(), QByteArray());
    QVERIFY2(ImageLoader::lastFailureReason().contains(reason), qPrintable(ImageLoader::lastFailureReason()));
    QVERIFY2(peakResidentKiB() - peakBefore < 32 * 1024, "the reader allocated a large buffer");
}

void TestDamagedImages::mutatedFilesNeverCrash_data()
{
    addValidSamples();
}

// Random damage to valid files: a decoder may accept a file whose pixels changed, but
// it never reads or writes outside its buffers (checked by the sanitizer build) and never
// returns an image of a size other than the header's acceptable one.
void TestDamagedImages::mutatedFilesNeverCrash()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, data);
    const Decoder decode = decoderFor(codec);
    // A fixed seed repeats the same damage on every run, and each row starts the sequence anew, so
    // a failing round can be reproduced.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        QByteArray mutated = data;
        // One to four bytes are overwritten. Positions may coincide and a new value may equal the
        // old one, so a round can even leave the file intact.
        const int changes = 1 + int(random.bounded(4));
        for (int i = 0; i < changes; ++i)
            mutated[int(random.bounded(mutated.size()))] = char(random.bounded(256));
        // About a quarter of the rounds also shorten the file, to anything from 0 bytes to one
        // less than its size.
        if (random.bounded(4) == 0)
            mutated.truncate(int(random.bounded(mutated.size())));
        // Null is as good a result as an image, so only a returned image is examined.
        const auto image = decode(mutated);
        if (image)
            QVERIFY(Image::isAcceptableSize(image->width(), image->height()));
    }
}

// This main creates no GUI application, so the loader and codecs have to work without one.
QTEST_GUILESS_MAIN(TestDamagedImages)
#include "tst_damagedimages.moc"
