// Per-sprite operations: trimming, extrusion, padding, expansion, masks, outline, hash.
#include "imagelib/imageops/SpriteImageOps.h"

#include <QtTest>

using Points = QVector<QPoint>;

// Pictures are built by filled and numbered. holdsAt then compares position and content in one go
// for the operations that place a sprite on a larger canvas or cut it out of one.
class TestSpriteOps : public QObject
{
    Q_OBJECT

private slots:
    void trimRect_data();
    void trimRect();
    void trimWithoutVisiblePixels();
    void extrude_data();
    void extrude();
    void pad_data();
    void pad();
    void expand();
    void semiTransparentPixelsAreCopiedExactly();
    void heuristicMask();
    void outline();
    void hash_data();
    void hash();
    void hashSamplesTheDiagonal();
};

namespace {

// Faint enough to be changed by any blending or premultiplied round trip.
const QRgb faint = 0x01234567;

QImage filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Alpha is at least 200, so no pixel equals the transparent 0 that holdsAt expects outside the
// sprite. Colours differ by position, so a shift of one pixel is noticed.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 30, 7, 200 + x + y));
    return image;
}

// True when every pixel of image outside inner (placed at offset) is 0 and inner matches.
bool holdsAt(const QImage& image, const QImage& inner, const QPoint& offset)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint inside = QPoint(x, y) - offset;
            const QRgb expected = inner.rect().contains(inside) ? inner.pixel(inside) : 0u;
            if (image.pixel(x, y) != expected)
                return false;
        }
    return true;
}

} // namespace

void TestSpriteOps::trimRect_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("pointAlpha");
    QTest::addColumn<int>("backgroundAlpha");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("extrude");
    QTest::addColumn<int>("divisorX");
    QTest::addColumn<int>("divisorY");
    QTest::addColumn<QRect>("expected");
    // The visible part is 1 x 1 in an input of even sides, so both sides grow to 2. The added
    // pixel goes to the left and top, which moves the corner from 4 to 3.
    QTest::newRow("one pixel widened to the input's parity")
        << QSize(10, 10) << Points{{4, 4}} << 255 << 0 << 1 << 0 << 1 << 1 << QRect(3, 3, 2, 2);
    // Columns 5 to 9 are visible. The left side moves down to 4, a multiple of 4, and the width of
    // 6 rounds up to 8, which ends at 12, two columns past the input.
    QTest::newRow("aligned to divisor 4 past the right edge")
        << QSize(10, 4) << Points{{5, 1}, {9, 2}} << 255 << 0 << 1 << 0 << 4 << 1 << QRect(4, 1, 8, 2);
    // The background's alpha of 127 is one below the threshold, so the row fixes both sides of the
    // comparison.
    QTest::newRow("alpha equal to the threshold is visible")
        << QSize(6, 6) << Points{{2, 3}} << 128 << 127 << 128 << 0 << 1 << 1 << QRect(1, 2, 2, 2);
    // There is no column to the left of 0, so the added pixel goes to the right and bottom
    // instead.
    QTest::newRow("parity grows right at the left edge")
        << QSize(6, 6) << Points{{0, 0}} << 255 << 0 << 1 << 0 << 1 << 1 << QRect(0, 0, 2, 2);
    QTest::newRow("extrusion border kept")
        << QSize(8, 8) << Points{{3, 3}, {4, 4}} << 255 << 0 << 1 << 1 << 1 << 1 << QRect(2, 2, 4, 4);
    // The border would start at -1 and is cut to 0, leaving columns 0 to 2. That width of 3 then
    // grows to 4 to match the even input.
    QTest::newRow("extrusion at the edge")
        << QSize(6, 6) << Points{{0, 0}, {1, 1}} << 255 << 0 << 1 << 1 << 1 << 1 << QRect(0, 0, 4, 4);
    // Each axis has its own divisor: column 4 is already even and gets width 2, while row 4 moves
    // up to 3 and gets height 3.
    QTest::newRow("both divisors") << QSize(9, 9) << Points{{4, 4}} << 255 << 0 << 1 << 0 << 2 << 3
                                   << QRect(4, 3, 2, 3);
}

void TestSpriteOps::trimRect()
{
    QFETCH(QSize, size);
    QFETCH(Points, points);
    QFETCH(int, pointAlpha);
    QFETCH(int, backgroundAlpha);
    QFETCH(int, threshold);
    QFETCH(int, extrude);
    QFETCH(int, divisorX);
    QFETCH(int, divisorY);
    QFETCH(QRect, expected);
    QImage image = filled(size.width(), size.height(), qRgba(9, 8, 7, backgroundAlpha));
    for (const QPoint& point : points)
        image.setPixel(point, qRgba(point.x() * 20, point.y() * 20, 99, pointAlpha));
    // Starts with a value that is never expected, so a function that forgets to set the offset
    // fails.
    QPoint offset(-1, -1);
    const QImage trimmed = findTrimRect(image, threshold, extrude, divisorX, divisorY, offset);
    QCOMPARE(QRect(offset, trimmed.size()), expected);
    QCOMPARE(trimmed.format(), QImage::Format_ARGB32);
    // Pixel p of the result is pixel p + offset of the input, so seen from the result the input
    // lies at -offset.
    QVERIFY(holdsAt(trimmed, image, -offset)); // parts beyond the input come out transparent
}

// With nothing visible the result is a single transparent pixel instead of an empty image, and the
// offset returns to (0, 0). The hidden white of the input must not show up in it. An input without
// any size gives a null image.
void TestSpriteOps::trimWithoutVisiblePixels()
{
    QPoint offset(5, 5);
    const QImage none = findTrimRect(filled(4, 3, 0x00ffffff), 1, 0, 1, 1, offset);
    QCOMPARE(none.size(), QSize(1, 1));
    QCOMPARE(none.pixel(0, 0), 0u); // transparent, not left uninitialised
    QCOMPARE(offset, QPoint(0, 0));
    offset = QPoint(5, 5);
    QVERIFY(findTrimRect(QImage(0, 0, QImage::Format_ARGB32), 1, 0, 1, 1, offset).isNull());
    QCOMPARE(offset, QPoint(0, 0));
}

void TestSpriteOps::extrude_data()
{
    QTest::addColumn<QImage>("input");
    QTest::addColumn<int>("n");
    QTest::newRow("1 x 1 by 2") << filled(1, 1, 0xff336699) << 2;
    QTest::newRow("3 x 2 by 1") << numbered(3, 2) << 1;
    QTest::newRow("2 x 3 by 3") << numbered(2, 3) << 3;
}

void TestSpriteOps::extrude()
{
    QFETCH(QImage, input);
    QFETCH(int, n);
    const QImage result = extrudeImage(input, n);
    QCOMPARE(result.size(), input.size() + QSize(2 * n, 2 * n));
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    // Every pixel repeats the nearest input pixel; the corners take the input's corners.
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            // Clamping finds the nearest input pixel: for 3 columns and n = 1, result columns 0 to
            // 4 read input columns 0, 0, 1, 2, 2.
            const int sx = qBound(0, x - n, input.width() - 1), sy = qBound(0, y - n, input.height() - 1);
            QCOMPARE(result.pixel(x, y), input.pixel(sx, sy));
        }
    const QImage rgb = input.convertToFormat(QImage::Format_RGB32);
    // Zero extrusion must hand the image back without converting it to ARGB32.
    QCOMPARE(extrudeImage(rgb, 0).format(), QImage::Format_RGB32);
}

void TestSpriteOps::pad_data()
{
    QTest::addColumn<int>("divisorX");
    QTest::addColumn<int>("divisorY");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    // The 5 x 3 input grows to 8 x 4, leaving 3 columns and 1 row free. Half of each, rounded
    // down, is put before the sprite: 1 and 0. The right and bottom alignments put all of it
    // there: 3 and 1.
    QTest::newRow("centre") << 4 << 4 << int(PadCenter) << QSize(8, 4) << QPoint(1, 0);
    QTest::newRow("top-left") << 4 << 4 << int(PadTopLeft) << QSize(8, 4) << QPoint(0, 0);
    QTest::newRow("top-right") << 4 << 4 << int(PadTopRight) << QSize(8, 4) << QPoint(3, 0);
    QTest::newRow("bottom-left") << 4 << 4 << int(PadBottomLeft) << QSize(8, 4) << QPoint(0, 1);
    QTest::newRow("bottom-right") << 4 << 4 << int(PadBottomRight) << QSize(8, 4) << QPoint(3, 1);
    QTest::newRow("centre, divisors 2 and 3") << 2 << 3 << int(PadCenter) << QSize(6, 3) << QPoint(0, 0);
    QTest::newRow("centre, divisor 3 and 2") << 3 << 2 << int(PadCenter) << QSize(6, 4) << QPoint(0, 0);
    // The position lies far outside the canvas, so holdsAt requires all pixels to be 0: the canvas
    // gets its size but no sprite.
    QTest::newRow("unknown alignment: empty") << 4 << 4 << 7 << QSize(8, 4) << QPoint(-100, -100);
}

void TestSpriteOps::pad()
{
    QFETCH(int, divisorX);
    QFETCH(int, divisorY);
    QFETCH(int, alignment);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    const QImage input = numbered(5, 3);
    const QImage padded = padImage(input, divisorX, divisorY, alignment);
    QCOMPARE(padded.size(), size);
    QCOMPARE(padded.format(), QImage::Format_ARGB32);
    QVERIFY(holdsAt(padded, input, position));
}

void TestSpriteOps::expand()
{
    const QImage input = numbered(2, 1);
    const QImage expanded = expandImage(input, 2);
    QCOMPARE(expanded.size(), QSize(6, 5));
    QVERIFY(holdsAt(expanded, input, QPoint(2, 2)));
    const QImage rgb = input.convertToFormat(QImage::Format_RGB32);
    // Both shortcuts, expansion by 0 here and padding to a divisor of 1 below, must leave the
    // RGB32 format alone.
    QCOMPARE(expandImage(rgb, 0), rgb);
    QCOMPARE(padImage(rgb, 1, 1, PadCenter).format(), QImage::Format_RGB32); // already a multiple: untouched
}

// At alpha 1 a premultiplied copy would round the colour channels almost to nothing, so equality
// here shows that these operations copy pixels instead of painting them.
void TestSpriteOps::semiTransparentPixelsAreCopiedExactly()
{
    const QImage input = filled(3, 2, faint);
    QCOMPARE(extrudeImage(input, 2), filled(7, 6, faint));
    QVERIFY(holdsAt(padImage(input, 4, 4, PadCenter), input, QPoint(0, 1)));
    QVERIFY(holdsAt(expandImage(input, 1), input, QPoint(1, 1)));
    QPoint offset;
    QCOMPARE(findTrimRect(input, 1, 0, 1, 1, offset), input);
}

void TestSpriteOps::heuristicMask()
{
    // A red ring on white: the white outside is background, the white inside the ring is not.
    QImage image = filled(7, 7, 0xffffffff);
    // Draws the four sides of a closed square from 1 to 5. It leaves a border one pixel wide
    // outside and a 3 x 3 white area inside that the background cannot reach.
    for (int i = 1; i <= 5; ++i)
        for (const QPoint& p : {QPoint(i, 1), QPoint(i, 5), QPoint(1, i), QPoint(5, i)})
            image.setPixel(p, 0xffff0000);
    const QImage masked = applyHeuristicMask(image);
    QCOMPARE(masked.size(), image.size());
    QCOMPARE(masked.format(), image.format());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool outside = x == 0 || y == 0 || x == 6 || y == 6;
            // The removed background becomes 0, not white with alpha 0, and the kept pixels are
            // unchanged.
            QCOMPARE(masked.pixel(x, y), outside ? 0u : image.pixel(x, y));
        }
}

// The outline follows the edge of the image, not the shape of the sprite: opaque red along the
// border and half-transparent red next to it. In a 4 x 3 image only (1, 1) and (2, 1) are not on
// the border.
void TestSpriteOps::outline()
{
    QImage input = filled(4, 3, 0);
    input.setPixel(0, 0, 0xff00ff00);
    const QImage result = outlineImage(input);
    QCOMPARE(result.pixel(0, 0), 0xff00ff00u); // the sprite is drawn last
    QCOMPARE(result.pixel(3, 0), 0xffff0000u);
    QCOMPARE(result.pixel(0, 2), 0xffff0000u);
    QCOMPARE(result.pixel(3, 2), 0xffff0000u);
    QCOMPARE(result.pixel(1, 1), 0x80ff0000u);
    QCOMPARE(result.pixel(2, 1), 0x80ff0000u);
}

void TestSpriteOps::hash_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("empty") << QImage() << quint32(0);
    QTest::newRow("zero width") << QImage(0, 5, QImage::Format_ARGB32) << quint32(0);
    // Samples that are all 0 give 1, so a blank picture still differs from an empty one, which
    // gives 0.
    QTest::newRow("all zero") << filled(3, 3, 0) << quint32(1);
    // Rotating a value of equal nibbles changes nothing: each step undoes the one before.
    QTest::newRow("100 equal samples cancel") << filled(2, 2, 0x11111111) << quint32(1);
}

void TestSpriteOps::hash()
{
    QFETCH(QImage, image);
    QFETCH(quint32, expected);
    QCOMPARE(imageHash(image), expected);
}

void TestSpriteOps::hashSamplesTheDiagonal()
{
    const QImage base = numbered(10, 10);
    // QImage shares its pixels until one copy is written to, so setPixel below changes the copies
    // and leaves base as it was.
    QImage offDiagonal = base, onDiagonal = base;
    offDiagonal.setPixel(0, 1, 0);
    onDiagonal.setPixel(3, 3, 0);
    // Pixels off the diagonal don't enter the hash, so equal hashes don't prove that two images
    // are equal.
    QCOMPARE(imageHash(offDiagonal), imageHash(base));
    QVERIFY(imageHash(onDiagonal) != imageHash(base));
}

QTEST_GUILESS_MAIN(TestSpriteOps)
#include "tst_spriteops.moc"
