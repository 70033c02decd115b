/*
 * Checks the PVRTC block grid, decoder and encoder against each other and against hand-worked
 * values. Hand-built blocks go through uniformBlocks and decode, and single pixels are compared
 * with levels worked out from the bits. The encoder is judged by the words it stores, by the size
 * of its output, and by encoding a picture, decoding it again and measuring the difference with
 * psnr. The tests share static helpers but no state, so they can run alone or in another order.
 */
#include "imagelib/pvr/PvrtcDecoder.h"
#include "imagelib/pvr/PvrtcEncoder.h"
#include "imagelib/pvr/PvrtcGrid.h"

#include <QtTest>

#include <cmath>

using namespace UniversalImageLoader;

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its values with QFETCH. The helpers sit in
// a plain private section so that they are not run as tests.
class TestPvrtc : public QObject
{
    Q_OBJECT

private slots:
    void mortonOrder_data();
    void mortonOrder();
    void fourBppBlocks_data();
    void fourBppBlocks();
    void translucentColourExpands();
    void twoBppDirectMode();
    void twoBppAveragedModes_data();
    void twoBppAveragedModes();
    void quadrantsLandInMortonOrder();
    void smallTexturesCoverTheLeastBlockArea_data();
    void smallTexturesCoverTheLeastBlockArea();
    void sidesMustBePowersOfTwo();
    void quality_data();
    void quality();
    void punchThroughKeepsTransparency();
    void opaqueFormatsIgnoreAlpha();

private:
    static QByteArray uniformBlocks(int count, quint32 modulation, quint32 colour);
    static Image decode(const QByteArray& data, uint width, uint height, bool twoBpp);
    static double psnr(const Image& a, const Image& b);
    static Image gradientScene(uint side);
};

// Builds count identical 8-byte blocks, the modulation word before the colour word, both lowest
// byte first: 0xFFFF8000 is stored as 00 80 FF FF. As the blocks are all alike, blending colours
// between neighbouring blocks changes nothing, and the tests can predict exact levels.
QByteArray TestPvrtc::uniformBlocks(int count, quint32 modulation, quint32 colour)
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        for (quint32 word : {modulation, colour})
            for (int b = 0; b < 4; ++b)
                data.append(char(word >> (8 * b)));
    return data;
}

// A refused decode comes back as a default Image, which callers recognise by a pixel count of 0.
Image TestPvrtc::decode(const QByteArray& data, uint width, uint height, bool twoBpp)
{
    Image image(width, height);
    if (!PvrtcDecoder::decode(reinterpret_cast<const quint8*>(data.constData()), quint64(data.size()), twoBpp, image))
        return Image();
    return image;
}

// Colours compared as they show over black, and alpha.
double TestPvrtc::psnr(const Image& a, const Image& b)
{
    // Sums squared errors over four channels, hence the factor 4 in the mean. Equal images would
    // divide by zero and return 99 instead. If one channel is off by 1 in every pixel, the mean
    // error is 1/4 and the result about 54.2 dB. The loop runs to a's pixel count, so b must have
    // the same size.
    double sum = 0;
    for (quint64 i = 0; i < a.pixelCount(); ++i) {
        const Color32& p = a.pixels()[i];
        const Color32& q = b.pixels()[i];
        for (const auto& pair : {std::make_pair(p.r, q.r), std::make_pair(p.g, q.g), std::make_pair(p.b, q.b)}) {
            // Colour is weighted by its own alpha before the subtraction, so a fully transparent
            // pixel adds no colour error whatever its red, green and blue hold.
            const double d = (pair.first * p.a - pair.second * q.a) / 255.0;
            sum += d * d;
        }
        sum += double(p.a - q.a) * (p.a - q.a);
    }
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * 4 * double(a.pixelCount()) / sum);
}

Image TestPvrtc::gradientScene(uint side)
{
    // Smooth shading with a few hard edges, as in photos and painted backgrounds.
    Image image(side, side);
    for (uint y = 0; y < side; ++y)
        for (uint x = 0; x < side; ++x) {
            const double u = double(x) / side, v = double(y) / side;
            int r = int(255 * u), g = int(255 * v), b = int(128 + 100 * std::sin(6 * u + 4 * v));
            // The disc has its centre at (0.6, 0.4) and a radius of 0.2 in units of the side: at
            // 64 pixels, about 12.8 pixels around (38.4, 25.6). Its flat colour against the
            // gradient gives the hard edge.
            if (std::hypot(u - 0.6, v - 0.4) < 0.2) {
                r = 250;
                g = 220;
                b = 40;
            }
            image.pixel(x, y) = Color32::fromRgba(quint8(r), quint8(g), quint8(qBound(0, b, 255)), 255);
        }
    return image;
}

void TestPvrtc::mortonOrder_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<int>("blockX");
    QTest::addColumn<int>("blockY");
    QTest::addColumn<uint>("index");
    // Square: the row's bit is the lower one of each pair.
    QTest::newRow("0,1") << 16u << 16u << 0 << 1 << 1u;
    QTest::newRow("1,0") << 16u << 16u << 1 << 0 << 2u;
    QTest::newRow("1,1") << 16u << 16u << 1 << 1 << 3u;
    QTest::newRow("0,2") << 16u << 16u << 0 << 2 << 4u;
    QTest::newRow("2,0") << 16u << 16u << 2 << 0 << 8u;
    // Row 2 is 0b10 and column 3 is 0b11. From the lowest bit up, taking row then column, this
    // gives 0, 1, 1, 1, which is 0b1110 = 14.
    QTest::newRow("3,2") << 16u << 16u << 3 << 2 << 14u;
    // 8 x 2 blocks: one pair of interleaved bits, then the column's remaining bits.
    QTest::newRow("wide 1,1") << 32u << 8u << 1 << 1 << 3u;
    QTest::newRow("wide 2,0") << 32u << 8u << 2 << 0 << 4u;
    // Row 1 and the lowest bit of column 7 make 0b11; the column's other two bits go above them as
    // 0b1100, together 15.
    QTest::newRow("wide 7,1") << 32u << 8u << 7 << 1 << 15u;
    // 2 x 4 blocks at 2 bpp: the row's remaining bits follow.
    QTest::newRow("tall 1,3") << 16u << 16u << 1 << 3 << 7u;
}

void TestPvrtc::mortonOrder()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(int, blockX);
    QFETCH(int, blockY);
    QFETCH(uint, index);
    // The bit depth comes from the row's name, so a new 2 bpp row must start with "tall". Blocks
    // are 8 x 4 pixels at 2 bpp, which makes 16 x 16 pixels 2 x 4 blocks rather than 4 x 4.
    const bool twoBpp = QByteArray(QTest::currentDataTag()).startsWith("tall");
    QCOMPARE(PvrtcGrid(width, height, twoBpp).mortonIndex(blockX, blockY), index);
}

void TestPvrtc::fourBppBlocks_data()
{
    QTest::addColumn<bool>("punchThrough");
    QTest::addColumn<QList<int>>("levels");  // pixel x = 0..3 of every row
    QTest::addColumn<QList<int>>("alphas");
    // Colour A opaque black (0x8000), colour B opaque white (0xFFFF); every row's indices are
    // 0, 1, 2, 3. Standard weights 0, 3/8, 5/8, 1; punch-through 0, 1/2, 1/2 transparent, 1.
    QTest::newRow("standard") << false << QList<int>{0, 96, 159, 255} << QList<int>{255, 255, 255, 255};
    // Index 2 keeps the half-way colour in red, green and blue and loses only its alpha.
    QTest::newRow("punch-through") << true << QList<int>{0, 128, 128, 255} << QList<int>{255, 255, 0, 255};
}

void TestPvrtc::fourBppBlocks()
{
    QFETCH(bool, punchThrough);
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, alphas);
    // 0xE4 is 0b11100100, so its two-bit indices read 0, 1, 2, 3 from the lowest bits up. The
    // lowest bit of the colour word switches to punch-through; colour A's blue starts one bit
    // higher, so black stays black.
    const Image image = decode(uniformBlocks(4, 0xE4E4E4E4, 0xFFFF8000 | quint32(punchThrough)), 8, 8, false);
    QCOMPARE(image.width(), 8u);
    for (uint y = 0; y < 8; ++y)
        for (uint x = 0; x < 8; ++x) {
            const Color32& pixel = image.pixel(x, y);
            QCOMPARE(int(pixel.r), levels[int(x % 4)]);
            QCOMPARE(int(pixel.b), levels[int(x % 4)]);
            QCOMPARE(int(pixel.a), alphas[int(x % 4)]);
        }
}

void TestPvrtc::translucentColourExpands()
{
    // Colour B translucent: alpha 7 -> 14 -> 238, red 15 -> 255, green 0, blue 8 -> 17 -> 140.
    // Every pixel takes colour B alone (index 3).
    const Image image = decode(uniformBlocks(4, 0xFFFFFFFF, 0x7F08u << 16), 8, 8, false);
    QCOMPARE(image.pixel(5, 3), Color32::fromRgba(255, 0, 140, 238));
}

void TestPvrtc::twoBppDirectMode()
{
    // One bit per pixel: columns alternate between colours A (black) and B (white).
    const Image image = decode(uniformBlocks(4, 0xAAAAAAAA, 0xFFFF8000), 16, 8, true);
    for (uint x = 0; x < 16; ++x)
        QCOMPARE(int(image.pixel(x, 6).g), x % 2 ? 255 : 0);
}

void TestPvrtc::twoBppAveragedModes_data()
{
    QTest::addColumn<quint32>("modulation");
    QTest::addColumn<int>("level"); // of pixel (1, 0), whose left and right neighbours store
                                    // weight 8 and whose upper and lower ones store 0
    QTest::newRow("all four neighbours") << 0x00FF00FEu << 128;
    // With bit 0 set, bit 20 picks the direction: clear (0xEF in the third byte) means left and
    // right, set means above and below.
    QTest::newRow("left and right") << 0x00EF00FFu << 255;
    QTest::newRow("above and below") << 0x00FF00FFu << 0;
}

void TestPvrtc::twoBppAveragedModes()
{
    QFETCH(quint32, modulation);
    QFETCH(int, level);
    // Stored pixels of rows 0 and 2 hold index 3, those of rows 1 and 3 index 0.
    const Image image = decode(uniformBlocks(4, modulation, 0xFFFF8001), 16, 8, true);
    QCOMPARE(int(image.pixel(1, 0).r), level);
    // Bit 0 of the word also belongs to this pixel's index, and the first table row clears it. The
    // pixel must still read as full weight, as its upper bit is set.
    QCOMPARE(int(image.pixel(0, 0).r), 255);
    QCOMPARE(int(image.pixel(1, 1).r), 0);
}

void TestPvrtc::quadrantsLandInMortonOrder()
{
    // 32 x 32 at 4 bpp has 8 x 8 blocks; quadrants red, green (top), blue, white (bottom).
    const Color32 colours[4] = {Color32::fromRgba(255, 0, 0, 255), Color32::fromRgba(0, 255, 0, 255),
                                Color32::fromRgba(0, 0, 255, 255), Color32::fromRgba(255, 255, 255, 255)};
    Image image(32, 32);
    for (uint y = 0; y < 32; ++y)
        for (uint x = 0; x < 32; ++x)
            image.pixel(x, y) = colours[(y / 16) * 2 + x / 16];
    PvrtcEncoder::Options options;
    options.alpha = false;
    const QByteArray data = PvrtcEncoder::encode(image, options);
    QCOMPARE(data.size(), 64 * 8);
    // Blocks (1, 1), (5, 1), (1, 5) and (5, 5) lie inside their quadrants, away from other
    // colours. Interleaving row bit, column bit from the lowest up: (1, 1) -> 0b000011 = 3,
    // (5, 1) -> 0b100011 = 35, (1, 5) -> 0b010011 = 19, (5, 5) -> 0b110011 = 51.
    const int stored[4] = {3, 35, 19, 51};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // Skips the 4 bytes of modulation at the start of the 8-byte block to reach its colour
        // word.
        const uchar* colour = reinterpret_cast<const uchar*>(data.constData()) + stored[quadrant] * 8 + 4;
        const quint32 word = quint32(colour[0]) | quint32(colour[1]) << 8 | quint32(colour[2]) << 16
            | quint32(colour[3]) << 24;
        QVERIFY(word & 0x8000 && word & 0x80000000); // both colours opaque
        // colour A: red and green 5 bits, blue 4; colour B: 5 bits each
        const int mean[3] = {int((word >> 10) & 31) + int((word >> 26) & 31),
                             int((word >> 5) & 31) + int((word >> 21) & 31),
                             int((word >> 1) & 15) * 2 + int((word >> 16) & 31)};
        const quint8 expected[3] = {colours[quadrant].r, colours[quadrant].g, colours[quadrant].b};
        for (int c = 0; c < 3; ++c)
            QVERIFY2(std::abs(mean[c] - (expected[c] ? 62 : 0)) <= 12, qPrintable(QString::number(quadrant)));
    }
    const Image decoded = decode(data, 32, 32, false);
    // The centre of each quadrant is far from the other colours, so a pure colour must survive the
    // round trip exactly.
    QCOMPARE(decoded.pixel(8, 8), colours[0]);
    QCOMPARE(decoded.pixel(24, 8), colours[1]);
    QCOMPARE(decoded.pixel(8, 24), colours[2]);
    QCOMPARE(decoded.pixel(24, 24), colours[3]);
}

void TestPvrtc::smallTexturesCoverTheLeastBlockArea_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<bool>("twoBpp");
    QTest::addColumn<int>("bytes");
    QTest::newRow("1 x 1 at 4 bpp") << 1u << 1u << false << 32;
    QTest::newRow("4 x 4 at 4 bpp") << 4u << 4u << false << 32;
    QTest::newRow("8 x 8 at 2 bpp") << 8u << 8u << true << 32;
    // 32 x 2 pixels need 4 x 1 blocks of 8 x 4; the least of 2 blocks a side makes it 4 x 2, so 8
    // blocks of 8 bytes are 64 bytes.
    QTest::newRow("32 x 2 at 2 bpp") << 32u << 2u << true << 64;
    QTest::newRow("16 x 16 at 4 bpp") << 16u << 16u << false << 128;
}

void TestPvrtc::smallTexturesCoverTheLeastBlockArea()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(bool, twoBpp);
    QFETCH(int, bytes);
    Image image(width, height);
    for (uint y = 0; y < height; ++y)
        for (uint x = 0; x < width; ++x)
            image.pixel(x, y) = Color32::fromRgba(200, quint8(x * 7), quint8(y * 7), 255);
    PvrtcEncoder::Options options;
    options.twoBpp = twoBpp;
    const QByteArray data = PvrtcEncoder::encode(image, options);
    QCOMPARE(data.size(), bytes);
    QCOMPARE(PvrtcGrid(width, height, twoBpp).dataSize(), quint64(bytes));
    const Image decoded = decode(data, width, height, twoBpp);
    QVERIFY(psnr(image, decoded) > 30);
    // One byte too few must be refused outright, not decoded in part.
    QVERIFY(decode(data.left(bytes - 1), width, height, twoBpp).pixelCount() == 0);
}

void TestPvrtc::sidesMustBePowersOfTwo()
{
    const Image image(12, 16);
    QVERIFY(PvrtcEncoder::encode(image, PvrtcEncoder::Options()).isEmpty());
    // Twelve blocks of 8 bytes would cover 12 x 16 pixels, so 1024 bytes are plenty and only the
    // side of 12 can be the reason for the refusal.
    QVERIFY(decode(QByteArray(1024, '\0'), 12, 16, false).pixelCount() == 0);
}

void TestPvrtc::quality_data()
{
    QTest::addColumn<bool>("twoBpp");
    QTest::addColumn<double>("least");
    // Measured: 2 bpp 31.9 dB, 4 bpp 35.7 dB (the disc's hard edge costs the most).
    QTest::newRow("2 bpp") << true << 31.0;
    QTest::newRow("4 bpp") << false << 35.0;
}

void TestPvrtc::quality()
{
    QFETCH(bool, twoBpp);
    QFETCH(double, least);
    const Image image = gradientScene(64);
    PvrtcEncoder::Options options;
    options.twoBpp = twoBpp;
    const double measured = psnr(image, decode(PvrtcEncoder::encode(image, options), 64, 64, twoBpp));
    QVERIFY2(measured >= least, qPrintable(QStringLiteral("%1 dB").arg(measured)));
}

void TestPvrtc::punchThroughKeepsTransparency()
{
    // A sprite: an opaque disc on a transparent ground.
    Image image(32, 32);
    for (uint y = 0; y < 32; ++y)
        for (uint x = 0; x < 32; ++x) {
            const bool inside = std::hypot(x - 15.5, y - 15.5) < 11;
            image.pixel(x, y) = inside ? Color32::fromRgba(40, quint8(100 + 4 * x), 200, 255) : Color32();
        }
    const Image decoded = decode(PvrtcEncoder::encode(image, PvrtcEncoder::Options()), 32, 32, false);
    // The corners lie about 21.9 pixels from the centre, well outside the radius of 11, and (16,
    // 16) lies less than one pixel from it.
    QCOMPARE(int(decoded.pixel(0, 0).a), 0);
    QCOMPARE(int(decoded.pixel(31, 31).a), 0);
    QCOMPARE(int(decoded.pixel(16, 16).a), 255);
    QVERIFY(psnr(image, decoded) > 28);
}

void TestPvrtc::opaqueFormatsIgnoreAlpha()
{
    Image image(8, 8);
    for (quint64 i = 0; i < image.pixelCount(); ++i)
        image.pixels()[i] = Color32::fromRgba(90, 180, 30, 10);
    PvrtcEncoder::Options options;
    options.alpha = false;
    const Image decoded = decode(PvrtcEncoder::encode(image, options), 8, 8, false);
    for (quint64 i = 0; i < decoded.pixelCount(); ++i) {
        QCOMPARE(int(decoded.pixels()[i].a), 255);
        QVERIFY(std::abs(decoded.pixels()[i].g - 180) <= 4);
    }
}

// Supplies main() with an application object that needs no display. The .moc file has to be
// included after it because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPvrtc)
#include "tst_pvrtc.moc"
