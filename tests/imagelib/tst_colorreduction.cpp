// Colour reduction: level tables, premultiplication, formats without colour, dithering.
#include "imagelib/imageops/ColorReduction.h"
#include "imagelib/imageops/Dithering.h"
#include "imagelib/imageops/QuantFormat.h"
#include "settings/core/Error.h"

#include <QtTest>

#include <functional>

// Pins the exact results of the colour reduction and dithering functions, mostly on images of one
// or two pixels whose expected values are written out as literals. Qt Test pairs the slots by
// name: a slot ending in _data fills a table, and its partner then runs once for each row. The
// first tests call the number mapping and the single quantisers, the later ones go through
// reduceImage and ditherImage, which combine flattening, premultiplication and error diffusion.
// The tests share no state, since each row builds its own input image.
class TestColorReduction : public QObject
{
    Q_OBJECT

private slots:
    void toQuantFormatTable_data();
    void toQuantFormatTable();
    void channelLevels_data();
    void channelLevels();
    void quantiserFormats_data();
    void quantiserFormats();
    void premultiplication_data();
    void premultiplication();
    void reduceImageCases_data();
    void reduceImageCases();
    void ditherKeepsLocalMean_data();
    void ditherKeepsLocalMean();
    void ditherDiffusion_data();
    void ditherDiffusion();
    void ditherPremultipliedHoldsPremultipliedLevels();
};

namespace {

// Format_ARGB32 stores colour unscaled by alpha, so a colour under alpha 0, as in 0x00c8c8c8,
// reaches the tested function intact.
QImage singlePixel(QRgb pixel)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    return image;
}

// The order of the vector is the order from left to right, which matters to the dither tests: a
// pixel hands its error to those after it.
QImage row(const QVector<QRgb>& pixels)
{
    QImage image(pixels.size(), 1, QImage::Format_ARGB32);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, pixels[x]);
    return image;
}

int channel(QRgb pixel, int index)
{
    // Index 0, 1 and 2 shift by 16, 8 and 0 for red, green and blue; alpha breaks the pattern and
    // needs its own shift of 24.
    return int((pixel >> (index == 3 ? 24 : 16 - 8 * index)) & 0xff);
}

QRgb withChannel(int index, int value)
{
    // The channels not under test are zero colour and full alpha, both of which are levels at any
    // bit depth.
    QRgb pixel = 0xff000000u;
    // Alpha must replace the preset 0xff; combining the two with OR, as for the colours, would
    // give 255 whatever the value.
    if (index == 3)
        return (pixel & 0x00ffffffu) | (QRgb(value) << 24);
    return pixel | (QRgb(value) << (16 - 8 * index));
}

} // namespace

void TestColorReduction::toQuantFormatTable_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("quant");
    // The index is the output format number and the entry the quantiser number: format 0 gives 5,
    // format 3 gives 0. The first seven are permuted, while 7 to 13 map to themselves, so a new
    // format must be added here at its own index.
    const int expected[] = {5, 6, 2, 0, 1, 3, 4, 7, 8, 9, 10, 11, 12, 13};
    for (int format = 0; format < 14; ++format)
        QTest::addRow("%d", format) << format << expected[format];
    // A number without an entry of its own falls back to 6, the same result as format 1.
    QTest::newRow("outside") << 99 << 6;
}

void TestColorReduction::toQuantFormatTable()
{
    QFETCH(int, format);
    QFETCH(int, quant);
    QCOMPARE(toQuantFormat(SettingsBase::OutputFormat(format)), quant);
}

void TestColorReduction::channelLevels_data()
{
    QTest::addColumn<int>("quant");
    QTest::addColumn<int>("channelIndex"); // 0 red, 1 green, 3 alpha
    QTest::addColumn<int>("value");
    // The nearest column picks the closest level and breaks ties downwards. The linear column
    // agrees with dropping the low bits and then widening the rest to 8 bits again, so it can
    // differ by a whole level.
    QTest::addColumn<int>("nearest");
    QTest::addColumn<int>("linear");
    // The lowest 5-bit levels are 0, 8 and 16, so 4 and 12 are ties and go down to 0 and 8, while
    // 5 and 13 go up.
    QTest::newRow("5 bit: 4 halfway goes down") << 4 << 0 << 4 << 0 << 0;
    QTest::newRow("5 bit: 5") << 4 << 0 << 5 << 8 << 0;
    QTest::newRow("5 bit: 12 halfway") << 4 << 0 << 12 << 8 << 8;
    QTest::newRow("5 bit: 13") << 4 << 0 << 13 << 16 << 8;
    // Widening is not a plain shift: 32 is level 4 of 31, and 4 * 255 / 31 rounds to 33. The value
    // 36 is still nearer to 33 than to the next level, 41.
    QTest::newRow("5 bit: 32") << 4 << 0 << 32 << 33 << 33;
    QTest::newRow("5 bit: 36") << 4 << 0 << 36 << 33 << 33;
    QTest::newRow("5 bit: 255") << 4 << 0 << 255 << 255 << 255;
    QTest::newRow("5 bit alpha") << 4 << 3 << 5 << 8 << 0;
    QTest::newRow("4 bit: 8") << 2 << 0 << 8 << 0 << 0;
    QTest::newRow("4 bit: 9") << 2 << 0 << 9 << 17 << 0;
    // The two methods part here: 160 lies 7 above 153 and 10 below 170, so nearest gives 153,
    // while 160 >> 4 is 10 and linear gives 10 * 17 = 170.
    QTest::newRow("4 bit: 160") << 2 << 0 << 160 << 153 << 170;
    QTest::newRow("4 bit: 250") << 2 << 0 << 250 << 255 << 255;
    QTest::newRow("4 bit alpha") << 2 << 3 << 9 << 17 << 0;
    // Six bits put the levels about 4 apart, so the tie is at 2. For 66 the level is 16, which
    // widens to 65.
    QTest::newRow("6 bit green: 2") << 1 << 1 << 2 << 0 << 0;
    QTest::newRow("6 bit green: 3") << 1 << 1 << 3 << 4 << 0;
    QTest::newRow("6 bit green: 66") << 1 << 1 << 66 << 65 << 65;
    // Quantiser 1 has 6 bits for green only, so red must follow the 5-bit rows above.
    QTest::newRow("565 red is 5 bit") << 1 << 0 << 5 << 8 << 0;
    // With a single bit the choice is between 0 and 255, and the switch comes between 127 and 128
    // for both methods.
    QTest::newRow("1 bit alpha: 127") << 3 << 3 << 127 << 0 << 0;
    QTest::newRow("1 bit alpha: 128") << 3 << 3 << 128 << 255 << 255;
    QTest::newRow("RGB888 keeps colour") << 0 << 0 << 123 << 123 << 123;
}

void TestColorReduction::channelLevels()
{
    QFETCH(int, quant);
    QFETCH(int, channelIndex);
    QFETCH(int, value);
    QFETCH(int, nearest);
    QFETCH(int, linear);
    // One channel varies at a time, so a wrong result points at the level table of that channel.
    const QImage input = singlePixel(withChannel(channelIndex, value));
    QCOMPARE(channel(reduceColorsNearest(input, quant, false).pixel(0, 0), channelIndex), nearest);
    QCOMPARE(channel(reduceColorsLinear(input, quant, false).pixel(0, 0), channelIndex), linear);
    // The float quantiser takes its channels in the order red, green, blue, alpha, the same
    // numbering that channel() uses.
    const float floats[4] = {float(channel(input.pixel(0, 0), 0)), float(channel(input.pixel(0, 0), 1)),
                             float(channel(input.pixel(0, 0), 2)), float(channel(input.pixel(0, 0), 3))};
    // Whole numbers given as floats must land on the nearest column, ties included, and not on the
    // linear one.
    QCOMPARE(channel(quantizeFloatPixel(floats, quant), channelIndex), nearest);
}

void TestColorReduction::quantiserFormats_data()
{
    QTest::addColumn<int>("quant");
    QTest::addColumn<bool>("nearestHandles");
    QTest::addColumn<bool>("truncateHandles");
    QTest::addColumn<bool>("floatHandles");
    // The three flags stand for quantizePixelNearest, quantizePixelTruncate and
    // quantizeFloatPixel. Quantisers 8 and 13 are accepted by the first alone, so callers of the
    // other two must not pass these numbers on.
    QTest::newRow("RGBA8888") << 5 << true << true << true;
    QTest::newRow("BGRA8888") << 6 << true << true << true;
    QTest::newRow("PVRTC4") << 8 << true << false << false;
    QTest::newRow("ALPHA") << 11 << false << false << false;
    QTest::newRow("ALPHA_INTENSITY") << 12 << false << false << false;
    QTest::newRow("ETC1") << 13 << true << false << false;
    QTest::newRow("outside") << 14 << false << false << false;
}

void TestColorReduction::quantiserFormats()
{
    QFETCH(int, quant);
    QFETCH(bool, nearestHandles);
    QFETCH(bool, truncateHandles);
    QFETCH(bool, floatHandles);
    // All four bytes differ, so swapped channels would show. The floats hold the same pixel in
    // red, green, blue, alpha order, which puts 0x87 last.
    const QRgb pixel = 0x87654321;
    const float floats[4] = {0x65, 0x43, 0x21, 0x87};
    // A failing QCOMPARE or QVERIFY returns from this lambda only, so the other two quantisers are
    // still checked for the row.
    auto check = [](bool handles, const std::function<QRgb()>& quantise) {
        try {
            QCOMPARE(quantise(), QRgb(0x87654321));
            // Reached only when nothing was thrown, which makes a missing error fail the row.
            QVERIFY(handles);
        } catch (const Error& error) {
            QVERIFY(!handles);
            // All three functions must report the same code and text, though the text names just
            // quant_nn.
            QCOMPARE(error.code, 16);
            QCOMPARE(error.message, QStringLiteral("Invalid pixel format for quant_nn"));
        }
    };
    check(nearestHandles, [&] { return quantizePixelNearest(pixel, quant); });
    check(truncateHandles, [&] { return quantizePixelTruncate(pixel, quant); });
    check(floatHandles, [&] { return quantizeFloatPixel(floats, quant); });
}

void TestColorReduction::premultiplication_data()
{
    QTest::addColumn<QRgb>("input");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("half red") << QRgb(0x80ff0000) << QRgb(0x80800000);
    // Each colour becomes colour * alpha / 255, rounded. With alpha 64, 255 gives 64, 128 gives
    // 32.1 and so 32, and 1 gives 0.25 and so 0.
    QTest::newRow("rounding") << QRgb(0x40ff8001) << QRgb(0x40402000);
    // Alpha 0 wipes the colour, so it cannot be recovered afterwards.
    QTest::newRow("transparent") << QRgb(0x00c8c8c8) << QRgb(0x00000000);
    QTest::newRow("opaque") << QRgb(0xff123456) << QRgb(0xff123456);
}

void TestColorReduction::premultiplication()
{
    QFETCH(QRgb, input);
    QFETCH(QRgb, expected);
    const QImage image = singlePixel(input);
    QCOMPARE(premultiplyImage(image).pixel(0, 0), expected);
    // RGBA8888 keeps all 8 bits of each channel, so premultiplication is the only change that can
    // show in this and the next call.
    QCOMPARE(reduceColorsNearest(image, QuantRGBA8888, true).pixel(0, 0), expected);
    const QImage reduced =
        reduceImage(image, SettingsBase::RGBA8888, Qt::black, SettingsBase::NearestNeighbour, true);
    // The values are premultiplied but the format must stay plain ARGB32. Were it the
    // premultiplied format, pixel() would divide by alpha on reading and return 0x80ff0000 for the
    // half red row.
    QCOMPARE(reduced.format(), QImage::Format_ARGB32);
    QCOMPARE(reduced.pixel(0, 0), expected);
}

void TestColorReduction::reduceImageCases_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("dither");
    QTest::addColumn<bool>("premultiply");
    QTest::addColumn<QRgb>("input");
    QTest::addColumn<QRgb>("expected");
    const int nearest = SettingsBase::NearestNeighbour, linear = SettingsBase::Linear;
    QTest::newRow("RGBA8888 unchanged") << int(SettingsBase::RGBA8888) << nearest << false << QRgb(0x80ff8040)
                                        << QRgb(0x80ff8040);
    QTest::newRow("BGRA8888 premultiplied") << int(SettingsBase::BGRA8888) << nearest << true << QRgb(0x80ff0000)
                                            << QRgb(0x80800000);
    // A format without alpha is laid over the background first: a fully transparent pixel takes on
    // all of the red and comes out opaque.
    QTest::newRow("RGB565 flattens onto red") << int(SettingsBase::RGB565) << nearest << false << QRgb(0x00000000)
                                              << QRgb(0xffff0000);
    // The white under alpha 0 must leave no trace in the result.
    QTest::newRow("RGB888 flattens onto red") << int(SettingsBase::RGB888) << linear << false << QRgb(0x00ffffff)
                                              << QRgb(0xffff0000);
    QTest::newRow("RGB888 opaque kept") << int(SettingsBase::RGB888) << nearest << true << QRgb(0xff123456)
                                        << QRgb(0xff123456);
    // Alpha moves into the three colour channels as an opaque grey, 0x40 here, and the red of the
    // input is dropped.
    QTest::newRow("ALPHA") << int(SettingsBase::ALPHA) << nearest << true << QRgb(0x40ff0000) << QRgb(0xff404040);
    // The grey stays at 20 although premultiplication is asked for; scaled by alpha 128 it would
    // be 10.
    QTest::newRow("ALPHA_INTENSITY") << int(SettingsBase::ALPHA_INTENSITY) << nearest << true << QRgb(0x800a141f)
                                     << QRgb(0x80141414);
    QTest::newRow("RGBA4444 nearest") << int(SettingsBase::RGBA4444) << nearest << false << QRgb(0xa0a0a0a0)
                                      << QRgb(0x99999999);
    QTest::newRow("RGBA4444 linear") << int(SettingsBase::RGBA4444) << linear << false << QRgb(0xa0a0a0a0)
                                     << QRgb(0xaaaaaaaa);
    // Alpha 127 drops to 0 while the colour stays white, because clearing it is the work of
    // premultiplication, which is off.
    QTest::newRow("RGBA5551 alpha") << int(SettingsBase::RGBA5551) << nearest << false << QRgb(0x7fffffff)
                                    << QRgb(0x00ffffff);
    // An unknown dither type returns the pixel as it came. Alpha 128 is no multiple of 17, so it
    // was not quantised, and red 255 shows that it was not premultiplied either.
    QTest::newRow("unknown dither type") << int(SettingsBase::RGBA4444) << 99 << true << QRgb(0x80ff0000)
                                         << QRgb(0x80ff0000);
    // An unknown format, in contrast, is still premultiplied and keeps its 8 bits, in line with
    // the fallback to quantiser 6.
    QTest::newRow("unknown format") << 99 << nearest << true << QRgb(0x80ff0000) << QRgb(0x80800000);
    QTest::newRow("PVRTC4 premultiplied") << int(SettingsBase::PVRTC4) << nearest << true << QRgb(0x80ff0000)
                                          << QRgb(0x80800000);
    // Linear is chosen on purpose for a format whose quantiser number, 13, makes
    // quantizePixelTruncate throw; reduceImage has to come through without that error.
    QTest::newRow("ETC1 unchanged") << int(SettingsBase::ETC1) << linear << false << QRgb(0x80ff0001)
                                    << QRgb(0x80ff0001);
}

void TestColorReduction::reduceImageCases()
{
    QFETCH(int, format);
    QFETCH(int, dither);
    QFETCH(bool, premultiply);
    QFETCH(QRgb, input);
    QFETCH(QRgb, expected);
    // The background is red with alpha 0, yet the flattened rows expect opaque red: only its
    // colour counts.
    const QImage result = reduceImage(singlePixel(input), SettingsBase::OutputFormat(format), QColor(255, 0, 0, 0),
                                      SettingsBase::DitherType(dither), premultiply);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result.pixel(0, 0), expected);
}

void TestColorReduction::ditherKeepsLocalMean_data()
{
    QTest::addColumn<int>("kernel");
    QTest::addColumn<bool>("alphaRamp");
    QTest::addColumn<bool>("keepsMean");
    QTest::newRow("Floyd-Steinberg, grey") << int(DitherFloydSteinberg) << false << true;
    QTest::newRow("Floyd-Steinberg alpha, grey") << int(DitherFloydSteinbergAlpha) << false << true;
    QTest::newRow("Atkinson, grey") << int(DitherAtkinson) << false << true;
    QTest::newRow("Atkinson alpha, grey") << int(DitherAtkinsonAlpha) << false << true;
    // Kernels without alpha diffusion round alpha pixel by pixel, so these rows expect the mean to
    // be lost.
    QTest::newRow("Floyd-Steinberg, alpha") << int(DitherFloydSteinberg) << true << false;
    QTest::newRow("Floyd-Steinberg alpha, alpha") << int(DitherFloydSteinbergAlpha) << true << true;
    QTest::newRow("Atkinson, alpha") << int(DitherAtkinson) << true << false;
    QTest::newRow("Atkinson alpha, alpha") << int(DitherAtkinsonAlpha) << true << true;
}

void TestColorReduction::ditherKeepsLocalMean()
{
    // A slow ramp from 0 to 34 lies mostly between the 4-bit levels 0, 17 and 34:
    // pixel-wise rounding moves 16-column blocks by up to 8, diffusion keeps their mean.
    QFETCH(int, kernel);
    QFETCH(bool, alphaRamp);
    QFETCH(bool, keepsMean);
    // The width is a multiple of the block, so the sixteen blocks cover the ramp without a
    // remainder.
    const int width = 256, height = 32, block = 16;
    QImage ramp(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int level = x * 34 / (width - 1);
            // Only the measured channel varies: the alpha ramp is white throughout and the grey
            // ramp opaque.
            ramp.setPixel(x, y, alphaRamp ? qRgba(255, 255, 255, level) : qRgba(level, level, level, 255));
        }
    // ditherImage takes this flag apart from the kernel, so the two must be kept in step by the
    // caller.
    const bool diffuseAlpha = kernel == DitherFloydSteinbergAlpha || kernel == DitherAtkinsonAlpha;
    const QImage result = ditherImage(kernel, ramp, QuantRGBA4444, diffuseAlpha, false);
    const int index = alphaRamp ? 3 : 0;
    double worst = 0;
    for (int left = 0; left < width; left += block) {
        double before = 0, after = 0;
        for (int y = 0; y < height; ++y)
            for (int x = left; x < left + block; ++x) {
                before += channel(ramp.pixel(x, y), index);
                after += channel(result.pixel(x, y), index);
                // The 4-bit levels are the multiples of 17. Without this check an image returned
                // undithered would keep its means perfectly and pass.
                QCOMPARE(channel(result.pixel(x, y), index) % 17, 0);
            }
        worst = qMax(worst, qAbs(before - after) / (block * height));
    }
    // Atkinson passes on only six eighths of each error, so its means drift a little more.
    const double tolerance = kernel == DitherAtkinson || kernel == DitherAtkinsonAlpha ? 2.0 : 0.5;
    // The comparison works both ways: a row with keepsMean false fails if the drift stays small.
    // Columns 48 to 63 hold levels 6 to 8, which all round to 0 without diffusion, a drift of
    // about 7.
    QVERIFY2((worst < tolerance) == keepsMean, qPrintable(QString::number(worst)));
}

void TestColorReduction::ditherDiffusion_data()
{
    // Two pixels in a row, 4-bit levels: the first rounds down by 8 and passes 3.5 of
    // that to the second, which then crosses the halfway point (6 + 3.5 > 8.5).
    QTest::addColumn<int>("kernel");
    QTest::addColumn<QRgb>("first");
    QTest::addColumn<QRgb>("second");
    QTest::addColumn<QRgb>("expectedSecond");
    // 6 + 3.5 is 9.5, nearer to 17 than to 0, hence 0x11.
    QTest::newRow("opaque colour error spreads") << int(DitherFloydSteinberg) << QRgb(0xff080808)
                                                 << QRgb(0xff060606) << QRgb(0xff111111);
    // The first pixel is invisible, so its rounding error must not tint its neighbour: 6 stays
    // below the halfway point and becomes 0.
    QTest::newRow("transparent pixel spreads no colour") << int(DitherFloydSteinberg) << QRgb(0x00080808)
                                                         << QRgb(0xff060606) << QRgb(0xff000000);
    QTest::newRow("alpha error kept without alpha kernel") << int(DitherFloydSteinberg) << QRgb(0x08ffffff)
                                                           << QRgb(0x06ffffff) << QRgb(0x00ffffff);
    // The same sum as for colour, now in alpha: 6 + 3.5 rounds up to 17, where the row before
    // loses the error and ends at 0.
    QTest::newRow("alpha error spreads with alpha kernel") << int(DitherFloydSteinbergAlpha) << QRgb(0x08ffffff)
                                                           << QRgb(0x06ffffff) << QRgb(0x11ffffff);
}

void TestColorReduction::ditherDiffusion()
{
    QFETCH(int, kernel);
    QFETCH(QRgb, first);
    QFETCH(QRgb, second);
    QFETCH(QRgb, expectedSecond);
    const bool diffuseAlpha = kernel == DitherFloydSteinbergAlpha;
    const QImage result = ditherImage(kernel, row({first, second}), QuantRGBA4444, diffuseAlpha, false);
    QCOMPARE(result.pixel(1, 0), expectedSecond);

    // Atkinson on a one-pixel-wide column still reaches the two pixels below.
    QImage column(1, 3, QImage::Format_ARGB32);
    // The first pixel rounds 8 down to 0 and gives an eighth of that error, 1, to each of the two
    // below. The second rounds 9 up to 17, which leaves -8 and so sends -1 to the last.
    column.fill(0xff080808);
    const QImage atkinson = ditherImage(DitherAtkinson, column, QuantRGBA4444, false, false);
    QCOMPARE(atkinson.pixel(0, 0), 0xff000000u);
    QCOMPARE(atkinson.pixel(0, 1), 0xff111111u); // 8 + 1
    QCOMPARE(atkinson.pixel(0, 2), 0xff000000u); // 8 + 1 - 1
}

void TestColorReduction::ditherPremultipliedHoldsPremultipliedLevels()
{
    // The second pixel is white with alpha 136, so its premultiplied red starts right at the
    // limit: error from its neighbour must not lift it above alpha.
    const QImage result = reduceImage(row({0x80ff0000, 0x88ffffff}), SettingsBase::RGBA4444, Qt::black,
                                      SettingsBase::FloydSteinberg, true);
    // Alpha 128 lies 9 above level 119 and 8 below 136, so it goes up.
    QCOMPARE(result.pixel(0, 0), 0x88880000u); // alpha 136, red 255 * 136 / 255
    QCOMPARE(qAlpha(result.pixel(1, 0)), 0x88);
    QVERIFY(qRed(result.pixel(1, 0)) <= 0x88);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestColorReduction)
#include "tst_colorreduction.moc"
