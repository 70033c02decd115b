// The optimiser's lossless reductions, on crafted files: every output must decode (with Qt's own
// reader) to exactly the pixels of the input.

#include "PngTestFile.h"

#include "imagelib/pngoptimizer/PngImageReducer.h"

#include <QtTest>

namespace {

// Takes ints so that callers can write arithmetic without casts. Only the low 8 bits of a value
// survive, so callers keep their results within 0 to 255.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result += char(v);
    return result;
}

// PNG stores 16-bit samples high byte first, so 257 becomes the bytes 1, 1.
QByteArray sixteen(int value)
{
    return bytes({value >> 8, value & 0xFF});
}

QByteArray greyRgba16()
{
    return PngTestFile(16, 16, 16, PNG_COLOR_TYPE_RGB_ALPHA)
        .fill([](int x, int y) {
            // Multiplying by 257 repeats the byte, for example 5 becomes 0x0505, so dropping the
            // low half loses nothing. The largest value, 255 * 257 = 65535, still fits.
            const int v = (y * 16 + x) * 257;
            return sixteen(v) + sixteen(v) + sixteen(v) + sixteen(0xFFFF);
        })
        .build();
}

QByteArray rgb16Unreducible()
{
    // The two bytes of a sample differ, as in 0x0001 at x = 0, so cutting to 8 bits would change
    // pixels.
    return PngTestFile(8, 8, 16, PNG_COLOR_TYPE_RGB)
        .fill([](int x, int y) { return sixteen(x * 1000 + 1) + sixteen(y * 999 + 2) + sixteen(x * y + 3); })
        .build();
}

QByteArray rgbColors(int width, int height, const QList<QByteArray>& colors)
{
    // Colours cycle along the diagonals, so even a 2x1 image uses both entries of a two-colour
    // list.
    return PngTestFile(width, height, 8, PNG_COLOR_TYPE_RGB)
        .fill([&colors](int x, int y) { return colors.at((x + y) % colors.size()); })
        .build();
}

// Entries are all distinct. The steps stay within a byte for up to 12 coloured or 25 grey entries;
// larger counts would wrap.
QByteArray paletteOf(int entries, bool grey)
{
    QByteArray plte;
    for (int i = 0; i < entries; ++i)
        plte += grey ? bytes({i * 10, i * 10, i * 10}) : bytes({i * 20, 255 - i * 20, i});
    return plte;
}

QByteArray paletteTenUsingFour()
{
    return PngTestFile(32, 32, 8, PNG_COLOR_TYPE_PALETTE)
        .addChunk("PLTE", paletteOf(10, false))
        .fill([](int x, int y) { return bytes({(x + y) % 4}); })
        .build();
}

QByteArray greyPalette(bool transparentFirst)
{
    PngTestFile file(20, 4, 8, PNG_COLOR_TYPE_PALETTE);
    file.addChunk("PLTE", paletteOf(20, true));
    // A tRNS chunk may be shorter than the palette; entries it does not reach are opaque. One zero
    // byte therefore makes just entry 0 transparent.
    if (transparentFirst)
        file.addChunk("tRNS", bytes({0}));
    // The width equals the palette size, so each row uses every index and nothing can be trimmed.
    return file.fill([](int x, int) { return bytes({x}); }).build();
}

QByteArray greyRgbWithKey()
{
    return PngTestFile(16, 16, 8, PNG_COLOR_TYPE_RGB)
        .addChunk("tRNS", sixteen(10) + sixteen(10) + sixteen(20))
        .fill([](int x, int y) { return bytes({y * 16 + x, y * 16 + x, y * 16 + x}); })
        .build();
}

QByteArray opaqueRgba()
{
    return PngTestFile(32, 32, 8, PNG_COLOR_TYPE_RGB_ALPHA)
        .fill([](int x, int y) { return bytes({x * 8, y * 8, (x ^ y) * 8, 255}); })
        .build();
}

QByteArray rgbaThreeColors()
{
    const QList<QByteArray> colors = {bytes({0, 0, 0, 0}), bytes({255, 255, 255, 255}), bytes({255, 0, 0, 128})};
    return PngTestFile(64, 64, 8, PNG_COLOR_TYPE_RGB_ALPHA)
        .fill([&colors](int x, int y) { return colors.at((x * 7 + y) % 3); })
        .build();
}

QByteArray greyFourLevels()
{
    // The levels are 0, 60, 120 and 180. Two-bit grey can only express 0, 85, 170 and 255, so
    // packing to 2 bits has to go through a palette.
    return PngTestFile(64, 64, 8, PNG_COLOR_TYPE_GRAY).fill([](int x, int y) { return bytes({((x / 4 + y) % 4) * 60}); }).build();
}

} // namespace

class TestPngReductions : public QObject
{
    Q_OBJECT

private slots:
    void reductionKeepsPixels_data();
    void reductionKeepsPixels();
    void paletteFromPixelsIsOrderedByAlphaThenColour();
    void incompleteImageIsNotReduced();
};

void TestPngReductions::reductionKeepsPixels_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("switches");   // 1 noBitDepthReduction, 2 noColorTypeReduction, 4 noPaletteReduction
    QTest::addColumn<int>("reductions");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<int>("colorType");

    using R = PngImageReducer;
    const QByteArray red = bytes({255, 0, 0}), green = bytes({0, 255, 0}), blue = bytes({0, 0, 255});
    QTest::newRow("16-bit grey opaque RGBA to 8-bit grey")
        << greyRgba16() << 0 << (R::SixteenToEightBits | R::RgbToGrey | R::DropAlpha) << 8 << PNG_COLOR_TYPE_GRAY;
    QTest::newRow("16-bit RGB with distinct bytes stays") << rgb16Unreducible() << 0 << 0 << 16 << PNG_COLOR_TYPE_RGB;
    QTest::newRow("RGB of 3 colours to 2-bit palette")
        << rgbColors(100, 100, {red, green, blue}) << 0 << (R::RgbToPalette | R::PaletteBitDepth) << 2 << PNG_COLOR_TYPE_PALETTE;
    // A lone enumerator is cast to int because the column is declared int; combining enumerators
    // with | already yields one.
    QTest::newRow("no bit-depth reduction keeps 8-bit palette")
        << rgbColors(100, 100, {red, green, blue}) << 1 << int(R::RgbToPalette) << 8 << PNG_COLOR_TYPE_PALETTE;
    QTest::newRow("no colour-type reduction keeps RGB")
        << rgbColors(100, 100, {red, green, blue}) << 2 << 0 << 8 << PNG_COLOR_TYPE_RGB;
    // The pixels take 6 bytes as RGB, while a PLTE chunk alone needs 12 bytes of framing and 6 of
    // colours.
    QTest::newRow("2x1 RGB of 2 colours stays RGB: palette would cost more")
        << rgbColors(2, 1, {red, green}) << 0 << 0 << 8 << PNG_COLOR_TYPE_RGB;
    QTest::newRow("palette trimmed to the 4 used entries and packed")
        << paletteTenUsingFour() << 0 << (R::PaletteTrimming | R::PaletteBitDepth) << 2 << PNG_COLOR_TYPE_PALETTE;
    // With all ten entries kept, an index needs 4 bits; the trimmed palette above needs only 2.
    QTest::newRow("no palette reduction still packs")
        << paletteTenUsingFour() << 4 << int(R::PaletteBitDepth) << 4 << PNG_COLOR_TYPE_PALETTE;
    QTest::newRow("opaque grey palette to grey") << greyPalette(false) << 0 << int(R::PaletteToGrey) << 8 << PNG_COLOR_TYPE_GRAY;
    // The words "with key" in this row's name are matched by reductionKeepsPixels to permit a tRNS
    // chunk, so renaming the row changes what is checked.
    QTest::newRow("grey palette with one transparent grey to grey with key")
        << greyPalette(true) << 0 << int(R::PaletteToGrey) << 8 << PNG_COLOR_TYPE_GRAY;
    QTest::newRow("grey RGB with colour key to grey without key")
        << greyRgbWithKey() << 0 << int(R::RgbToGrey) << 8 << PNG_COLOR_TYPE_GRAY;
    QTest::newRow("opaque RGBA drops alpha") << opaqueRgba() << 0 << int(R::DropAlpha) << 8 << PNG_COLOR_TYPE_RGB;
    QTest::newRow("RGBA of 3 colours to palette with tRNS")
        << rgbaThreeColors() << 0 << (R::RgbToPalette | R::PaletteBitDepth) << 2 << PNG_COLOR_TYPE_PALETTE;
    QTest::newRow("grey of 4 levels to 2-bit palette")
        << greyFourLevels() << 0 << (R::GreyToPalette | R::PaletteBitDepth) << 2 << PNG_COLOR_TYPE_PALETTE;
}

void TestPngReductions::reductionKeepsPixels()
{
    QFETCH(QByteArray, input);
    QFETCH(int, switches);
    QFETCH(int, reductions);
    QFETCH(int, bitDepth);
    QFETCH(int, colorType);

    PngOptimizerOptions options = presetOptions(2);
    // Unpacks one bit per option: 4 sets only noPaletteReduction.
    options.noBitDepthReduction = switches & 1;
    options.noColorTypeReduction = (switches >> 1) & 1;
    options.noPaletteReduction = (switches >> 2) & 1;
    // Always write the reduced image, so that its encoding is what gets checked.
    options.interlace = 1;
    PngOptimizerEngine engine(options);
    QString error;
    const QByteArray output = optimizePng(engine, input, &error);
    QVERIFY2(error.isNull(), qPrintable(error));
    // The whole mask is compared, so an unexpected extra reduction fails just like a missing one.
    QCOMPARE(engine.reductions(), reductions);
    QCOMPARE(pngFormat(output), qMakePair(bitDepth, colorType));

    const QImage expected = decodedPixels(input);
    // Without this, two images that both failed to decode would compare equal.
    QVERIFY(!expected.isNull());
    QCOMPARE(decodedPixels(output), expected);
    for (const PngTestChunk& chunk : pngChunks(output))
        QVERIFY2(chunk.crcValid, chunk.type.constData());
    if (colorType == PNG_COLOR_TYPE_GRAY && !QByteArray(QTest::currentDataTag()).contains("with key"))
        QVERIFY(!pngChunkTypes(output).contains("tRNS"));
}

void TestPngReductions::paletteFromPixelsIsOrderedByAlphaThenColour()
{
    PngOptimizerEngine engine(presetOptions(2));
    const QByteArray output = optimizePng(engine, rgbaThreeColors());
    QByteArray plte, trns;
    for (const PngTestChunk& chunk : pngChunks(output)) {
        if (chunk.type == "PLTE")
            plte = chunk.data;
        else if (chunk.type == "tRNS")
            trns = chunk.data;
    }
    // The order follows alpha 0, 128, 255: black, red, white.
    QCOMPARE(plte, bytes({0, 0, 0, 255, 0, 0, 255, 255, 255}));
    // With opaque entries last, tRNS can stop early: two bytes serve three entries.
    QCOMPARE(trns, bytes({0, 128}));
}

void TestPngReductions::incompleteImageIsNotReduced()
{
    PngOptimizerImage image;   // no rows at all
    QStringList warnings;
    PngImageReducer reducer(image, [&warnings](const char* message) { warnings << QString::fromLatin1(message); });
    // Even with all reductions requested, an image lacking rows must yield no reduction and
    // exactly one warning.
    QCOMPARE(reducer.reduceImage(PngImageReducer::All), 0);
    QCOMPARE(warnings, QStringList{QStringLiteral("Image reduction requires the presence of the critical info")});
}

QTEST_GUILESS_MAIN(TestPngReductions)
#include "tst_pngreductions.moc"
