/*
 * Checks the ETC1 block codec and the PKM container on three levels: single 4 x 4 blocks, whole
 * pixel buffers, and files that go through ImageLoader. A test with a _data twin runs once for
 * each row the twin adds. For the quality comparison, rgbOf and decodePkm turn their input into
 * RGB bytes of the same layout, which psnr then compares index by index. Files the tests write go
 * to one temporary folder shared by the whole class.
 */
#include "imagelib/ImageLoader.h"
#include "imagelib/pkm/Etc1.h"
#include "imagelib/pkm/PkmFile.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace UniversalImageLoader;
using QtUniversalImageLoader::ImageLoader;

class TestEtc1 : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void pkmHeaderHoldsPaddedAndRealSize_data();
    void pkmHeaderHoldsPaddedAndRealSize();
    void invalidHeadersAreRejected_data();
    void invalidHeadersAreRejected();
    void handMadeBlocksDecode_data();
    void handMadeBlocksDecode();
    void uniformBlockUsesDifferentialModeWithoutDifference();
    void symmetricBlockKeepsFlipZero();
    void edgeBlocksKeepTheirColour();
    void unsupportedPixelSizesWriteNothing();
    void rgb565BuffersRoundTrip();
    void decodesEtc1ToolOutputAsEtc1ToolDoes();
    void encodesAtLeastAsWellAsEtc1Tool();
    void pluginDropsAlphaAndLoadsOpaque();
    void truncatedOrForeignFilesGiveNoImage_data();
    void truncatedOrForeignFilesGiveNoImage();
    void mutatedHeadersNeverCrash();

private:
    static std::vector<quint8> rgbOf(const QImage& image);
    static double psnr(const std::vector<quint8>& a, const std::vector<quint8>& b);
    static std::vector<quint8> decodePkm(const QByteArray& file, const QSize& size);
    static QByteArray readFile(const QString& name);

    QTemporaryDir m_dir;
};

// Qt Test knows this slot by its name and runs it after each test function and after each row of a
// data-driven one, not once at the end.
void TestEtc1::cleanup()
{
    ImageLoader::instance(true);
}

// Gives three bytes per pixel, row by row from the top, with no padding between rows and without
// alpha. decodePkm uses the same layout through its stride of width * 3.
std::vector<quint8> TestEtc1::rgbOf(const QImage& image)
{
    std::vector<quint8> rgb;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            rgb.insert(rgb.end(), {quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel))});
        }
    return rgb;
}

// Both vectors must be equally long, as b is indexed up to the size of a. Differences are taken in
// int, so they may be negative. Example: if every byte is off by one, sum equals the size and the
// result is 10 * log10(65025), about 48.1 dB.
double TestEtc1::psnr(const std::vector<quint8>& a, const std::vector<quint8>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += double(a[i] - b[i]) * (a[i] - b[i]);
    // A sum of zero would make the quotient infinite, so equal images count as 99 dB.
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

// Skips the header without reading it: the caller passes the size the file was written with. The
// file must hold all blocks for that size, since the decoder gets a bare pointer and no length.
std::vector<quint8> TestEtc1::decodePkm(const QByteArray& file, const QSize& size)
{
    std::vector<quint8> rgb(size_t(size.width() * size.height() * 3));
    Etc1::decodeImage(reinterpret_cast<const quint8*>(file.constData()) + Etc1::PkmHeaderBytes, rgb.data(),
                      quint32(size.width()), quint32(size.height()), 3, size.width() * 3);
    return rgb;
}

// A file that can't be opened gives an empty array, just as an empty file does.
QByteArray TestEtc1::readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// sizeBytes holds four big-endian 16-bit numbers: padded width, padded height, width, height. Each
// block covers 4 x 4 pixels in 8 bytes, so 5 x 3 is padded to 8 x 4, two blocks or 16 bytes, and 1
// x 9 to 4 x 12, three blocks or 24 bytes.
void TestEtc1::pkmHeaderHoldsPaddedAndRealSize_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<QByteArray>("sizeBytes");
    QTest::addColumn<quint64>("encodedSize");
    QTest::newRow("5 x 3") << 5u << 3u << QByteArray::fromHex("0008000400050003") << quint64(16);
    QTest::newRow("4 x 4") << 4u << 4u << QByteArray::fromHex("0004000400040004") << quint64(8);
    QTest::newRow("1 x 9") << 1u << 9u << QByteArray::fromHex("0004000c00010009") << quint64(24);
    QTest::newRow("1000 x 1") << 1000u << 1u << QByteArray::fromHex("03e8000403e80001") << quint64(2000);
}

void TestEtc1::pkmHeaderHoldsPaddedAndRealSize()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(QByteArray, sizeBytes);
    QFETCH(quint64, encodedSize);
    quint8 header[Etc1::PkmHeaderBytes];
    Etc1::writePkmHeader(header, width, height);
    const QByteArray bytes(reinterpret_cast<const char*>(header), Etc1::PkmHeaderBytes);
    // The explicit length keeps the two zero bytes, the data format, which would otherwise end the
    // string.
    QCOMPARE(bytes.left(8), QByteArray("PKM 10\0\0", 8));
    QCOMPARE(bytes.mid(8), sizeBytes);
    QCOMPARE(Etc1::encodedSize(width, height), encodedSize);
    QVERIFY(Etc1::isValidPkmHeader(header));
    QCOMPARE(Etc1::pkmWidth(header), width);
    QCOMPARE(Etc1::pkmHeight(header), height);
}

// Each row is the valid 5 x 3 header with one field changed. The padded width must be exactly 8
// there: 12 is also a multiple of 4 but is refused. fromHex skips the spaces in the strings.
void TestEtc1::invalidHeadersAreRejected_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("padded width 4 too wide") << QByteArray::fromHex("504b4d2031300000000c000400050003");
    QTest::newRow("padded height below height") << QByteArray::fromHex("504b4d2031300000000800000005 0003");
    QTest::newRow("data format 1") << QByteArray::fromHex("504b4d2031300001000800040005 0003");
    QTest::newRow("version 20") << QByteArray::fromHex("504b4d2032300000000800040005 0003");
    QTest::newRow("magic") << QByteArray::fromHex("504b4e2031300000000800040005 0003");
}

void TestEtc1::invalidHeadersAreRejected()
{
    QFETCH(QByteArray, header);
    // Must come first: the validity check reads through a pointer and can't see how long the array
    // is.
    QCOMPARE(header.size(), Etc1::PkmHeaderBytes);
    QVERIFY(!Etc1::isValidPkmHeader(reinterpret_cast<const quint8*>(header.constData())));
}

// How the expected values come about: in the first block, index 0 of table 0 adds 2, so 136
// becomes 138, and index 3 of table 7 subtracts 183, so 255 becomes 72. In the second, adding 17
// gives 132 + 17 = 149 and 0 + 17 = 17, while 255 + 17 is clamped to 255; subtracting 9 from 123,
// 24 and 222 gives 114, 15 and 213.
void TestEtc1::handMadeBlocksDecode_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QList<int>>("pixel0"); // pixel (0, 0)
    QTest::addColumn<QList<int>>("pixel15"); // pixel (3, 3)
    // Individual mode, flip 0: half 1 (left) colour 0x8 -> 136 per channel, table 0;
    // half 2 colour 0xF -> 255, table 7. All indices 0 except pixel (3, 3) with index 3.
    // Pixel (3, 3) is k = 3 + 4 * 3 = 15: low bit 15 and high bit 31.
    QTest::newRow("individual") << QByteArray::fromHex("8f8f8f1c80008000") << QList<int>{138, 138, 138}
                                << QList<int>{72, 72, 72};
    // Differential, flip 1: half 1 (top) red 16 -> 132, green 0, blue 31 -> 255; differences
    // -1, +3, -4 give half 2 red 15 -> 123, green 3 -> 24, blue 27 -> 222. Tables 1 and 2.
    // Indices: pixel (0, 0) 1 (+17), pixel (3, 3) 2 (-9).
    QTest::newRow("differential") << QByteArray::fromHex("8703fc2b80000001") << QList<int>{149, 17, 255}
                                  << QList<int>{114, 15, 213};
}

void TestEtc1::handMadeBlocksDecode()
{
    QFETCH(QByteArray, block);
    QFETCH(QList<int>, pixel0);
    QFETCH(QList<int>, pixel15);
    // Sixteen pixels of three bytes, row by row: pixel (x, y) starts at 3 * (x + 4 * y), so pixel
    // (3, 3) starts at 45.
    quint8 pixels[48];
    Etc1::decodeBlock(reinterpret_cast<const quint8*>(block.constData()), pixels);
    QCOMPARE((QList<int>{pixels[0], pixels[1], pixels[2]}), pixel0);
    QCOMPARE((QList<int>{pixels[45], pixels[46], pixels[47]}), pixel15);
}

void TestEtc1::uniformBlockUsesDifferentialModeWithoutDifference()
{
    quint8 pixels[48];
    for (int i = 0; i < 16; ++i) {
        pixels[3 * i] = 200;
        pixels[3 * i + 1] = 60;
        pixels[3 * i + 2] = 10;
    }
    quint8 block[8];
    // The mask has all sixteen bits set, as no pixel of this block is padding.
    Etc1::encodeBlock(pixels, 0xFFFF, block);
    QVERIFY(block[3] & 2);                                             // differential
    QCOMPARE(block[0] & 7, 0);                                         // no red difference
    QCOMPARE(block[1] & 7, 0);
    QCOMPARE(block[2] & 7, 0);
    quint8 decoded[48];
    Etc1::decodeBlock(block, decoded);
    // Five-bit levels lie about 8 apart, so the nearest is some 4 away at worst. Here 200 can
    // become level 24, which expands to 198, plus a modifier of 2.
    for (int i = 0; i < 16; ++i) {
        QVERIFY(std::abs(decoded[3 * i] - 200) <= 4);
        QVERIFY(std::abs(decoded[3 * i + 1] - 60) <= 4);
        QVERIFY(std::abs(decoded[3 * i + 2] - 10) <= 4);
    }
}

void TestEtc1::symmetricBlockKeepsFlipZero()
{
    // A diagonal split is served equally well by both orientations.
    quint8 pixels[48];
    // The pattern is its own mirror image across the diagonal, so left and right halves cost
    // exactly as much as top and bottom ones. On such a tie the encoder must stay with flip 0, the
    // lowest bit of byte 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[3 * (x + 4 * y) + c] = quint8(x == y ? 250 : 20);
    quint8 block[8];
    Etc1::encodeBlock(pixels, 0xFFFF, block);
    QCOMPARE(block[3] & 1, 0);
}

void TestEtc1::edgeBlocksKeepTheirColour()
{
    // 6 x 5: the right blocks have two valid columns, the bottom ones one valid row. Their
    // halves are averaged over the valid pixels only, so they match the inner block.
    const int width = 6, height = 5;
    std::vector<quint8> rgb(size_t(width * height * 3));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 180;
        rgb[i + 1] = 140;
        rgb[i + 2] = 90;
    }
    // 6 x 5 is padded to 8 x 8, so this holds four blocks or 32 bytes.
    std::vector<quint8> blocks(Etc1::encodedSize(width, height));
    QCOMPARE(Etc1::encodeImage(rgb.data(), width, height, 3, width * 3, blocks.data()), 0);
    std::vector<quint8> decoded(rgb.size());
    QCOMPARE(Etc1::decodeImage(blocks.data(), decoded.data(), width, height, 3, width * 3), 0);
    // Comparing with the first pixel shows that all four blocks decode alike; the distance to the
    // original colour then needs checking just once.
    for (size_t i = 0; i < rgb.size(); ++i)
        QCOMPARE(decoded[i], decoded[i % 3]);
    QVERIFY(std::abs(decoded[0] - 180) <= 4);
}

void TestEtc1::unsupportedPixelSizesWriteNothing()
{
    // 64 bytes are enough for 4 x 4 pixels even at four bytes each, the larger of the refused
    // sizes.
    std::vector<quint8> rgb(64, 100);
    for (int pixelSize : {1, 4}) {
        // One block filled with a marker value, so that a write before the refusal would show.
        std::vector<quint8> out(8, 0xAB);
        QCOMPARE(Etc1::encodeImage(rgb.data(), 4, 4, pixelSize, 4 * pixelSize, out.data()), -1);
        QCOMPARE(out, std::vector<quint8>(8, 0xAB));
        QCOMPARE(Etc1::decodeImage(out.data(), rgb.data(), 4, 4, pixelSize, 4 * pixelSize), -1);
    }
}

void TestEtc1::rgb565BuffersRoundTrip()
{
    // A uniform 565 colour survives: ETC1 can hold it, and decoding keeps the top bits.
    const quint16 colour = quint16((20 << 11) | (40 << 5) | 10);
    std::vector<quint8> in(4 * 4 * 2);
    for (size_t i = 0; i < in.size(); i += 2) {
        // The low byte comes first: the colour is 0xA50A, stored as 0A A5.
        in[i] = quint8(colour);
        in[i + 1] = quint8(colour >> 8);
    }
    quint8 block[8];
    QCOMPARE(Etc1::encodeImage(in.data(), 4, 4, 2, 8, block), 0);
    std::vector<quint8> out(in.size());
    QCOMPARE(Etc1::decodeImage(block, out.data(), 4, 4, 2, 8), 0);
    const int decoded = out[0] | out[1] << 8;
    // One step of tolerance per channel, counted in 565 units: a step is about 8 of 255 in red and
    // blue, and about 4 in green.
    QVERIFY(std::abs((decoded >> 11) - 20) <= 1);
    QVERIFY(std::abs(((decoded >> 5) & 63) - 40) <= 1);
    QVERIFY(std::abs((decoded & 31) - 10) <= 1);
}

void TestEtc1::decodesEtc1ToolOutputAsEtc1ToolDoes()
{
    // sample.pkm and sample-decoded.png were made from sample.png by Debian's etc1tool
    // (--encode, then --decode).
    const QString data = QStringLiteral(ATLASMITH_TEST_DATA "/etc1/");
    const QImage expected(data + QStringLiteral("sample-decoded.png"));
    // Makes missing test data fail here and not as a size mismatch further down.
    QVERIFY(!expected.isNull());
    const QImage loaded = ImageLoader::instance()->load(data + QStringLiteral("sample.pkm"));
    QCOMPARE(loaded.size(), expected.size());
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    // The PNG may load in another pixel format, and images of different formats may compare
    // unequal even when they look the same.
    QCOMPARE(loaded, expected.convertToFormat(QImage::Format_RGB32));
}

// Both results are measured against the same original, and equal quality passes. Our file is
// decoded directly by decodePkm, so the plug-in's reading side has no part in the figure.
void TestEtc1::encodesAtLeastAsWellAsEtc1Tool()
{
    const QString data = QStringLiteral(ATLASMITH_TEST_DATA "/etc1/");
    const QImage original(data + QStringLiteral("sample.png"));
    const std::vector<quint8> rgb = rgbOf(original);
    const double theirs = psnr(rgb, rgbOf(QImage(data + QStringLiteral("sample-decoded.png"))));
    const QString ours = m_dir.filePath(QStringLiteral("ours.pkm"));
    QVERIFY(ImageLoader::instance()->save(ours, QStringLiteral("pkm"), original));
    const double mine = psnr(rgb, decodePkm(readFile(ours), original.size()));
    QVERIFY2(mine >= theirs, qPrintable(QStringLiteral("%1 dB against %2 dB").arg(mine).arg(theirs)));
}

void TestEtc1::pluginDropsAlphaAndLoadsOpaque()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 0)); // fully transparent red
    const QString name = m_dir.filePath(QStringLiteral("red.PKM"));
    QVERIFY(ImageLoader::instance()->save(name, QStringLiteral("PKM"), image));
    const QByteArray file = readFile(name);
    // 5 x 3 needs two blocks: 16 bytes of header and 16 of data.
    QCOMPARE(file.size(), 16 + 16);
    QString format;
    QImage loaded;
    QVERIFY(ImageLoader::instance()->load(name, &format, &loaded, nullptr));
    // The name and the format were given in capitals, but the loader reports the format in lower
    // case.
    QCOMPARE(format, QStringLiteral("pkm"));
    QCOMPARE(loaded.size(), QSize(5, 3));
    // ETC1 has no zero modifier, so pure red comes back within a step of the nearest table.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const QRgb pixel = loaded.pixel(x, y);
            QCOMPARE(qAlpha(pixel), 255);
            QVERIFY(qRed(pixel) >= 250 && qGreen(pixel) <= 5 && qBlue(pixel) <= 5);
        }
}

void TestEtc1::truncatedOrForeignFilesGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray valid(16, '\0');
    // A 5 x 3 image needs 16 bytes after this header. The rows below supply none or 8 of them.
    Etc1::writePkmHeader(reinterpret_cast<quint8*>(valid.data()), 5, 3);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half a header") << valid.left(8);
    QTest::newRow("header only") << valid;
    QTest::newRow("one block short") << valid + QByteArray(8, '\0');
    QByteArray huge(16, '\0');
    // 65532 is the largest multiple of 4 that fits 16 bits. Its 16383 x 16383 blocks would take
    // 2147221512 bytes, while the row supplies 64.
    Etc1::writePkmHeader(reinterpret_cast<quint8*>(huge.data()), 65532, 65532);
    QTest::newRow("huge size, no data") << huge + QByteArray(64, '\0');
    // A sound image under the wrong extension: loading by the name broken.pkm must not fall back
    // to recognising the content.
    QTest::newRow("png") << readFile(QStringLiteral(ATLASMITH_TEST_DATA "/etc1/sample.png"));
}

void TestEtc1::truncatedOrForeignFilesGiveNoImage()
{
    QFETCH(QByteArray, content);
    const QString name = m_dir.filePath(QStringLiteral("broken.pkm"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered bytes; both loads below open the file by name.
    file.close();
    QVERIFY(!loadPKM(name));
    QVERIFY(ImageLoader::instance()->load(name).isNull());
}

void TestEtc1::mutatedHeadersNeverCrash()
{
    const QByteArray valid = readFile(QStringLiteral(ATLASMITH_TEST_DATA "/etc1/sample.pkm"));
    // The fixed seed makes a failing round repeatable.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the intact file, so damage doesn't add up. Changing the copy
        // leaves valid as it is.
        QByteArray bytes = valid;
        bytes[int(random.bounded(16u))] = char(random.bounded(256));
        // Every third round, starting with the first, also cuts the file to a random length below
        // its full one, possibly to nothing.
        if (round % 3 == 0)
            bytes.truncate(int(random.bounded(quint32(bytes.size()))));
        // The buffer works on bytes itself, so bytes must be in its final state here and outlive
        // the buffer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const std::unique_ptr<Image> image = readPKM(&buffer);
        // Either outcome is fine, as a changed byte may still give a valid header, but a returned
        // image must be consistent in itself.
        if (image)
            QCOMPARE(image->pixelCount(), quint64(image->width()) * image->height());
    }
}

// No GUI application is created, so everything above has to work with QCoreApplication alone.
QTEST_GUILESS_MAIN(TestEtc1)
#include "tst_etc1.moc"
