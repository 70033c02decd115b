// Rotation by 90 degrees and alpha bleeding of textures.
#include "imagelib/imageops/AlphaBleeder.h"
#include "imagelib/imageops/ImageRotation.h"

#include <QtTest>

using Pixels = QVector<QRgb>;

// Rotation is checked against exact coordinates and by round trips in several pixel formats.
// Bleeding is checked on tiny pictures whose pixels are written out in the table, read row by row.
class TestRotationBleeding : public QObject
{
    Q_OBJECT

private slots:
    void rotationPlacesPixels();
    void rotationRoundTrip_data();
    void rotationRoundTrip();
    void rotationOfNull();
    void bleeding_data();
    void bleeding();
};

namespace {

// The height follows from the number of pixels, so width must divide it without remainder: 6
// pixels at width 3 make 2 rows.
QImage fromPixels(int width, const Pixels& pixels)
{
    QImage image(width, pixels.size() / width, QImage::Format_ARGB32);
    for (int i = 0; i < pixels.size(); ++i)
        image.setPixel(i % width, i / width, pixels[i]);
    return image;
}

// Reverses fromPixels, so that a result can be compared with a table entry as a plain list, alpha
// included.
Pixels toPixels(const QImage& image)
{
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels << image.pixel(x, y);
    return pixels;
}

// Red depends on the column and green on the row, so within the small sizes used here no two
// pixels are equal and a misplaced one shows up. Alpha stays close to 255 but differs too, so it
// is checked along with the colours.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 40, (x * 7 + y * 13) & 0xff, 255 - x - y));
    return image;
}

} // namespace

void TestRotationBleeding::rotationPlacesPixels()
{
    const QImage source = numbered(3, 2);
    const QImage clockwise = rotateImageClockwise(source);
    const QImage counter = rotateImageCounterClockwise(source);
    QCOMPARE(clockwise.size(), QSize(2, 3));
    QCOMPARE(counter.size(), QSize(2, 3));
    QCOMPARE(clockwise.pixel(1, 0), source.pixel(0, 0)); // top-left goes top-right
    QCOMPARE(counter.pixel(0, 2), source.pixel(0, 0));   // top-left goes bottom-left
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Clockwise, (x, y) moves to (height - 1 - y, x); counter-clockwise, to (y, width - 1
            // - x). For a 3 x 2 source, (2, 1) lands on (0, 2) and on (1, 0).
            QCOMPARE(clockwise.pixel(1 - y, x), source.pixel(x, y));
            QCOMPARE(counter.pixel(y, 2 - x), source.pixel(x, y));
        }
}

// The formats take 4, 3, 2 or 1 bytes per pixel. At widths 5 and 3 the narrower ones also have
// padding at the end of their rows, which a rotation must not mistake for pixels. Indexed8 needs
// its colour table carried over as well.
void TestRotationBleeding::rotationRoundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    QTest::newRow("RGB16") << int(QImage::Format_RGB16);
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8);
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8);
}

void TestRotationBleeding::rotationRoundTrip()
{
    QFETCH(int, format);
    // The conversion comes before the rotations, so what it loses is in the source already and the
    // round trips can be compared exactly.
    const QImage source = numbered(5, 3).convertToFormat(QImage::Format(format));
    const QImage clockwise = rotateImageClockwise(source);
    QCOMPARE(int(clockwise.format()), format);
    QCOMPARE(rotateImageCounterClockwise(clockwise), source);
    QCOMPARE(rotateImageClockwise(rotateImageCounterClockwise(source)), source);
    // Three quarter turns clockwise equal one counter-clockwise, which ties the two functions
    // together without fixed coordinates.
    QCOMPARE(rotateImageClockwise(rotateImageClockwise(clockwise)), rotateImageCounterClockwise(source));
}

void TestRotationBleeding::rotationOfNull()
{
    // A null image has no pixels to turn and must come back null rather than fail.
    QVERIFY(rotateImageClockwise(QImage()).isNull());
    QVERIFY(rotateImageCounterClockwise(QImage()).isNull());
}

void TestRotationBleeding::bleeding_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<Pixels>("input");
    QTest::addColumn<int>("quant");
    QTest::addColumn<Pixels>("expected");
    const QRgb red = 0xffff0000, blue = 0xff0000ff;
    // Without a visible pixel there is no colour to spread, and the hidden colours must stay as
    // they were.
    QTest::newRow("all transparent") << 3 << Pixels(6, 0x00123456) << 5 << Pixels(6, 0x00123456);
    QTest::newRow("nothing to fill") << 2 << Pixels{red, blue, blue, red} << 5 << Pixels{red, blue, blue, red};
    // Red and blue average to 127.5 in both channels, rounded up to 0x80. The filled pixel keeps
    // alpha 0, so it stays invisible.
    QTest::newRow("mean of red and blue") << 3 << Pixels{red, 0, blue} << 5 << Pixels{red, 0x00800080, blue};
    // The mean is brought to a level that 4 bits can hold: 0x80 becomes level 8, which expands to
    // 8 * 17 = 0x88.
    QTest::newRow("RGBA4444 levels") << 3 << Pixels{red, 0, blue} << 2 << Pixels{red, 0x00880088, blue};
    // In 5 bits 0x80 is level 16, which expands to 128 + 4 = 0x84. Here the filled pixel also gets
    // alpha 0xff.
    QTest::newRow("RGB565 fills opaque") << 3 << Pixels{red, 0, blue} << 1 << Pixels{red, 0xff840084, blue};
    QTest::newRow("ALPHA keeps the mean") << 3 << Pixels{red, 0, blue} << 11 << Pixels{red, 0x00800080, blue};
    QTest::newRow("ALPHA_INTENSITY keeps the mean") << 3 << Pixels{red, 0, blue} << 12
                                                    << Pixels{red, 0x00800080, blue};
    QTest::newRow("semi-transparent counts full colour") << 3 << Pixels{0x80ff0000, 0, 0} << 5
                                                         << Pixels{0x80ff0000, 0x00ff0000, 0x00ff0000};
    // The second pixel is filled with red first, having no other coloured neighbour. The third
    // then averages that fill with blue. If a wave read only the state before it, the third pixel
    // would be plain blue.
    QTest::newRow("later in the wave sees earlier fills") << 4 << Pixels{red, 0, 0, blue} << 5
                                                          << Pixels{red, 0x00ff0000, 0x00800080, blue};
    // Index 12 is the centre of the 5 x 5 picture. Averaging equal colours gives the same colour,
    // so it must reach the corners unchanged, with alpha 0 everywhere but in the centre.
    Pixels single(25, 0), spread(25, 0x00ff8000);
    single[12] = spread[12] = 0xffff8000;
    QTest::newRow("one pixel fills everything") << 5 << single << 5 << spread;
}

void TestRotationBleeding::bleeding()
{
    QFETCH(int, width);
    QFETCH(Pixels, input);
    QFETCH(int, quant);
    QFETCH(Pixels, expected);
    QCOMPARE(toPixels(bleedAlpha(fromPixels(width, input), quant)), expected);
}

QTEST_GUILESS_MAIN(TestRotationBleeding)
#include "tst_rotationbleeding.moc"
