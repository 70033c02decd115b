// Sprite scaling and the pixel-art magnifiers: sizes, the size limit, the rules of
// Scale2x, Scale3x and Eagle, hq2x on a few patterns, and symmetry under mirroring.
#include "imagelib/imageops/PixelArtUpscalers.h"
#include "imagelib/imageops/SpriteScaling.h"
#include "settings/core/Error.h"

#include <QtTest>

#include <functional>
#include <map>
#include <random>

using Upscaler = std::function<QImage(const QImage&)>;

// Pictures are written as rows of letters: grid turns such a text into an image and toGrid turns a
// result back, so a failed comparison prints two readable patterns.
class TestScaling : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void factorOneKeepsTheInput();
    void sizeLimit_data();
    void sizeLimit();
    void rules_data();
    void rules();
    void hq2xPatterns_data();
    void hq2xPatterns();
    void hq2xAlpha();
    void upscalersCommuteWithMirroring_data();
    void upscalersCommuteWithMirroring();
};

namespace {

// The colours must differ from each other, or toGrid could not tell which letter to write. The
// greys are the blends that hq2x is expected to produce from black and white: d is a quarter white
// (0x40), g a half (0x80) and l three quarters (0xbf).
const std::map<QChar, QRgb>& palette()
{
    static const std::map<QChar, QRgb> colours{
        {QLatin1Char('.'), 0x00000000}, {QLatin1Char('a'), 0xffff0000}, {QLatin1Char('b'), 0xff0000ff},
        {QLatin1Char('k'), 0xff000000}, {QLatin1Char('w'), 0xffffffff}, {QLatin1Char('g'), 0xff808080},
        {QLatin1Char('d'), 0xff404040}, {QLatin1Char('l'), 0xffbfbfbf}};
    return colours;
}

// Rows separated by '/', one letter of palette() per pixel.
QImage grid(const QString& text)
{
    const QStringList rows = text.split(QLatin1Char('/'));
    QImage image(rows.first().size(), rows.size(), QImage::Format_ARGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            image.setPixel(x, y, palette().at(rows[y][x]));
    return image;
}

QString toGrid(const QImage& image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            // A colour outside the palette stays '?', which no expected text contains, so an
            // unforeseen blend fails the comparison.
            QChar letter = QLatin1Char('?');
            for (const auto& entry : palette())
                if (entry.second == image.pixel(x, y))
                    letter = entry.first;
            row += letter;
        }
        rows << row;
    }
    return rows.join(QLatin1Char('/'));
}

// Keyed by name, so that the test tables can hold plain strings. An entry added here is also
// picked up by the mirroring test.
std::map<QString, Upscaler> upscalers()
{
    return {{QStringLiteral("scale2x"), scale2x},   {QStringLiteral("scale3x"), scale3x},
            {QStringLiteral("scale4x"), scale4x},   {QStringLiteral("eagle2x"), eagle2x},
            {QStringLiteral("hq2xColor"), hq2xColor}, {QStringLiteral("hq2xWithAlpha"), hq2xWithAlpha}};
}

} // namespace

void TestScaling::sizes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("expected");
    // The input is 5 x 3 pixels: 2.5 becomes 3 and 1.5 becomes 2.
    QTest::newRow("Smooth 0.5 rounds halves up") << int(Smooth) << 0.5 << QSize(3, 2);
    QTest::newRow("Fast 2") << int(Fast) << 2.0 << QSize(10, 6);
    // The pixel-art modes bring their own factor of 2, 3 or 4 and must not multiply it by the one
    // passed in.
    QTest::newRow("Scale2x ignores factor 1") << int(Scale2x) << 1.0 << QSize(10, 6);
    QTest::newRow("Scale3x ignores factor 0.5") << int(Scale3x) << 0.5 << QSize(15, 9);
    QTest::newRow("Scale4x") << int(Scale4x) << 1.0 << QSize(20, 12);
    QTest::newRow("Eagle") << int(Eagle) << 3.0 << QSize(10, 6);
    QTest::newRow("Hq2x") << int(Hq2x) << 1.0 << QSize(10, 6);
}

void TestScaling::sizes()
{
    QFETCH(int, mode);
    QFETCH(double, factor);
    QFETCH(QSize, expected);
    // The input is RGB32 on purpose, so the check for ARGB32 below shows that scaling converts the
    // format.
    const QImage input = grid("abab./babab/ab.ab").convertToFormat(QImage::Format_RGB32);
    const QImage result = scaleImage(input, factor, ScaleMode(mode));
    QCOMPARE(result.size(), expected);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
}

// A factor of 1 must skip the conversion to ARGB32 as well as the scaling: the result keeps RGB16.
// A mode value of 7 must give a null image.
void TestScaling::factorOneKeepsTheInput()
{
    const QImage input = grid("ab/ba").convertToFormat(QImage::Format_RGB16);
    for (ScaleMode mode : {Smooth, Fast}) {
        const QImage result = scaleImage(input, 1.0, mode);
        QCOMPARE(result.format(), QImage::Format_RGB16);
        QCOMPARE(result, input);
    }
    QVERIFY(scaleImage(input, 2.0, ScaleMode(7)).isNull());
}

void TestScaling::sizeLimit_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("fails");
    // Apart from the huge factor, the failing rows end just past 8192 on a side: 4097 * 2 = 8194,
    // 2049 * 4 = 8196 and 2731 * 3 = 8193.
    QTest::newRow("4096 x 4097 by 2") << int(Smooth) << QSize(4096, 4097) << 2.0 << true;
    // A side of 1e12 pixels doesn't fit in an int, yet it must end in the same error as the other
    // rows.
    QTest::newRow("huge factor") << int(Fast) << QSize(1, 1) << 1e12 << true;
    QTest::newRow("Scale4x counts its own factor") << int(Scale4x) << QSize(2048, 2049) << 1.0 << true;
    QTest::newRow("Scale3x counts its own factor") << int(Scale3x) << QSize(2731, 2731) << 0.5 << true;
    // Ten pixels times 1000 would be too large, but Scale2x makes only 20 x 20, so the limit must
    // be applied to the real result.
    QTest::newRow("pixel art ignores a large factor") << int(Scale2x) << QSize(10, 10) << 1000.0 << false;
}

void TestScaling::sizeLimit()
{
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(double, factor);
    QFETCH(bool, fails);
    const QImage input(size, QImage::Format_ARGB32); // pixels left as they are: never read when it fails
    try {
        const QImage result = scaleImage(fails ? input : grid("ab/ba").scaled(size), factor, ScaleMode(mode));
        QVERIFY(!fails);
        // Holds for modes that double the size; a passing row with another mode would need its own
        // expected size.
        QCOMPARE(result.size(), size * 2);
    } catch (const Error& error) {
        QVERIFY(fails);
        QCOMPARE(error.code, 42);
        QCOMPARE(error.message, QStringLiteral("Scaled sprite exceeds maximum texture size"));
    }
}

void TestScaling::rules_data()
{
    QTest::addColumn<QString>("upscaler");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("scale2x 1 x 1") << "scale2x" << "a" << "aa/aa";
    // The top-left pixel is a, with b both to its right and below. These two agree, so the quarter
    // between them turns to b and the block reads aa/ab.
    QTest::newRow("scale2x checkerboard") << "scale2x" << "ab/ba" << "aabb/abab/baba/bbaa";
    QTest::newRow("scale2x straight edge") << "scale2x" << "ab/ab" << "aabb/aabb/aabb/aabb";
    QTest::newRow("scale3x 1 x 1") << "scale3x" << "a" << "aaa/aaa/aaa";
    // The same corner in three by three: the pixel's bottom-right corner and the two cells beside
    // it turn to b, so the block reads aaa/aab/abb.
    QTest::newRow("scale3x checkerboard") << "scale3x" << "ab/ba" << "aaabbb/aababb/abbaab/baabba/bbabaa/bbbaaa";
    QTest::newRow("scale4x 1 x 1") << "scale4x" << "b" << "bbbb/bbbb/bbbb/bbbb";
    // Eagle gives a quarter the colour of the three neighbours around that corner when they agree.
    // Around a lone pixel they agree at all four corners, so nothing of it is left.
    QTest::newRow("eagle lone pixel vanishes") << "eagle2x" << ".../.a./..." << "....../....../....../....../....../......";
    // The middle pixel is b, but the three neighbours at its top left are all a, so that quarter
    // becomes a and the block reads ab/bb.
    QTest::newRow("eagle corner") << "eagle2x" << "aab/abb/bbb" << "aaaabb/aaabbb/aaabbb/abbbbb/bbbbbb/bbbbbb";
}

void TestScaling::rules()
{
    QFETCH(QString, upscaler);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(toGrid(upscalers().at(upscaler)(grid(input))), expected);
}

void TestScaling::hq2xPatterns_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("uniform") << "ww/ww" << "wwww/wwww/wwww/wwww";
    QTest::newRow("straight edge stays sharp") << "kkw/kkw/kkw" << "kkkkww/kkkkww/kkkkww/kkkkww/kkkkww/kkkkww";
    // The cut corner keeps a quarter of its own black and takes three quarters of white, which is
    // l. In the last row it is the other way round: a white corner turns to d.
    QTest::newRow("only the outer corner is cut") << "kkw/kkw/www" << "kkkkww/kkkkww/kkkkww/kkklww/wwwwww/wwwwww";
    QTest::newRow("lone pixel softens to the mean") << "kkk/kwk/kkk" << "kkkkkk/kkkkkk/kkggkk/kkggkk/kkkkkk/kkkkkk";
    QTest::newRow("block corners are rounded") << "kkkk/kwwk/kwwk/kkkk"
                                               << "kkkkkkkk/kkkkkkkk/kkdwwdkk/kkwwwwkk/kkwwwwkk/kkdwwdkk/kkkkkkkk/kkkkkkkk";
}

void TestScaling::hq2xPatterns()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(toGrid(hq2xColor(grid(input))), expected);
    // These patterns are opaque, so the version that also magnifies alpha must give the same
    // picture.
    QCOMPARE(toGrid(hq2xWithAlpha(grid(input))), expected);
}

void TestScaling::hq2xAlpha()
{
    // The alpha channel is magnified as a grey picture, so it is cut like the colour.
    const QImage result = hq2xWithAlpha(grid("..../.ww./.ww./...."));
    // The outer corner of the white square gets alpha 0x40, the same quarter that the colour gets
    // as d in the rounded block pattern.
    QCOMPARE(qAlpha(result.pixel(2, 2)), 0x40);
    QCOMPARE(qAlpha(result.pixel(3, 2)), 0xff);
    QCOMPARE(qAlpha(result.pixel(0, 0)), 0);
    QCOMPARE(result.pixel(3, 3), 0xffffffffu);

    // Whatever the colours do, an alpha channel that is 255 throughout must stay so; rounding down
    // to 254 in a blend would fail here.
    QImage opaque(5, 4, QImage::Format_ARGB32);
    std::mt19937 random(3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            opaque.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
    const QImage magnified = hq2xWithAlpha(opaque);
    for (int y = 0; y < magnified.height(); ++y)
        for (int x = 0; x < magnified.width(); ++x)
            QCOMPARE(qAlpha(magnified.pixel(x, y)), 255);
}

void TestScaling::upscalersCommuteWithMirroring_data()
{
    QTest::addColumn<QString>("upscaler");
    for (const auto& entry : upscalers())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void TestScaling::upscalersCommuteWithMirroring()
{
    QFETCH(QString, upscaler);
    const Upscaler magnify = upscalers().at(upscaler);
    // The two reds differ in alpha alone, so the comparison of neighbours also meets pixels of
    // equal colour and different alpha.
    const QRgb colours[] = {0x00000000, 0xffff0000, 0xff00ff00, 0x80ff0000, 0xff202020};
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        // Few colours, so that the rules find equal neighbours often.
        QImage image(3 + int(random() % 6), 2 + int(random() % 6), QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, colours[random() % 5]);
        // Mirroring before or after magnifying must give the same picture. A rule that prefers
        // left to right or top to bottom, or treats one border differently, fails here.
        QCOMPARE(magnify(image.mirrored(true, false)), magnify(image).mirrored(true, false));
        QCOMPARE(magnify(image.mirrored(false, true)), magnify(image).mirrored(false, true));
        QCOMPARE(scale4x(image), scale2x(scale2x(image)));
    }
}

QTEST_GUILESS_MAIN(TestScaling)
#include "tst_scaling.moc"
