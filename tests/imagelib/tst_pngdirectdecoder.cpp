// The direct PNG decoder against Qt's reader: every colour type and sample depth it
// takes, with every row filter, decodes to the same pixels; every file it declines still
// loads through libpng.
#include "PngTestFile.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/PngDirectDecoder.h"

#include <QtTest>

namespace {

// Samples of pixel (x, y) for colour type and depth 8 that vary in every channel.
QByteArray samplesAt(int colorType, int x, int y)
{
    // The casts to char keep only the low 8 bits, so larger values wrap: at (10, 0) red is 370,
    // stored as 114.
    const char r = char(x * 37 + y * 11), g = char(y * 53 + 7 + x), b = char(x * y * 3 + 200);
    const char alpha = char((x * 29 + y * 71) % 256);
    switch (colorType) {
    case 0:
        return QByteArray(1, r);
    case 2:
        // Starting from an empty QByteArray makes each + append one byte; r + g by themselves
        // would be an integer sum.
        return QByteArray() + r + g + b;
    case 3:
        // Indexes run from 0 to 6, so they stay inside the seven entries that go with them.
        return QByteArray(1, char((x + 3 * y) % 7));
    case 4:
        return QByteArray() + r + alpha;
    default:
        return QByteArray() + r + g + b + alpha;
    }
}

QByteArray palette(int entries)
{
    // Entry 0 is (0, 255, 0) and entry 1 is (40, 225, 1). paletteIndexPastThePaletteIsLeftToLibpng
    // checks for exactly these colours, so a changed formula needs new numbers there.
    QByteArray colours;
    for (int i = 0; i < entries; ++i)
        colours += QByteArray() + char(i * 40) + char(255 - i * 30) + char(i * i);
    return colours;
}

// The file is returned before build(), so a caller can still add chunks, split the image data or
// mark it interlaced.
PngTestFile sampleFile(int colorType, const QSize& size)
{
    PngTestFile file(size.width(), size.height(), 8, colorType);
    if (colorType == 3)
        file.addChunk("PLTE", palette(7));
    file.fill([colorType](int x, int y) { return samplesAt(colorType, x, y); });
    return file;
}

// A grey or palette image with samples of fewer than 8 bits, packed from the high bits
// down, every row padded to whole bytes; a palette has as many entries as the indexes
// reach, at most 7, unless paletteEntries says otherwise.
PngTestFile packedFile(int colorType, int bitDepth, const QSize& size, int paletteEntries = 0)
{
    PngTestFile file(size.width(), size.height(), bitDepth, colorType);
    // One bit gives 2 entries and two bits give 4, but four bits give 7 rather than 16.
    const int entries = std::min(7, 1 << bitDepth);
    if (colorType == 3)
        file.addChunk("PLTE", palette(paletteEntries > 0 ? paletteEntries : entries));
    for (int y = 0; y < size.height(); ++y) {
        // Adding 7 before dividing rounds up to whole bytes: 5 pixels of 4 bits are 20 bits and
        // take 3 bytes. The zero fill matters because samples are ORed in, and it leaves the
        // padding bits clear.
        QByteArray row((size.width() * bitDepth + 7) / 8, '\0');
        for (int x = 0; x < size.width(); ++x) {
            const int sample = colorType == 3 ? (x + 3 * y) % entries : (x * 3 + y * 5) % (1 << bitDepth);
            // With 2-bit samples, pixel 1 starts at bit 2 and is shifted left by 8 - 2 - 2 = 4, so
            // a sample of 3 adds 0x30. Depths 1, 2 and 4 divide 8, so no sample straddles two
            // bytes.
            const int bit = x * bitDepth;
            row[bit / 8] = char(row[bit / 8] | (sample << (8 - bitDepth - bit % 8)));
        }
        file.addRow(row);
    }
    return file;
}

// QImage comparison fails when formats differ, so the reference is converted to the format of the
// image under test.
QImage decodedByQt(const QByteArray& file, QImage::Format format)
{
    return QImage::fromData(file, "PNG").convertToFormat(format);
}

} // namespace

// Each file built here has one of three fates: the direct decoder takes it and must match Qt, it
// declines and decodePNG still loads the file, or both fail and decodePNG reports why. Qt Test
// runs a slot once for each row of its _data partner.
class TestPngDirectDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decodesAsQtDoes_data();
    void decodesAsQtDoes();
    void declinedFilesLoadThroughLibpng_data();
    void declinedFilesLoadThroughLibpng();
    void paletteIndexPastThePaletteIsLeftToLibpng();
    void damagedFilesFailWithLibpngMessages_data();
    void damagedFilesFailWithLibpngMessages();
    void keepsResolution();
    void randomImageDataDecodesAsQtDoesOrIsDeclined();
};

void TestPngDirectDecoder::decodesAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("alpha");

    // A 1x1 image has no neighbour to the left or above for a filter to use. A width of 33 leaves
    // the last byte of a packed row partly filled: 33 one-bit samples take 5 bytes.
    for (const QSize& size : {QSize(1, 1), QSize(5, 3), QSize(33, 17)}) {
        const QByteArray dimensions = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow("grey " + dimensions) << sampleFile(0, size).cycleFilters().build() << false;
        QTest::newRow("RGB " + dimensions) << sampleFile(2, size).cycleFilters().build() << false;
        QTest::newRow("palette " + dimensions) << sampleFile(3, size).cycleFilters().build() << false;
        QTest::newRow("grey with alpha " + dimensions) << sampleFile(4, size).cycleFilters().build() << true;
        QTest::newRow("RGBA " + dimensions) << sampleFile(6, size).cycleFilters().build() << true;
        for (const int depth : {1, 2, 4}) {
            const QByteArray bits = QByteArray::number(depth) + "-bit ";
            QTest::newRow(bits + "grey " + dimensions) << packedFile(0, depth, size).cycleFilters().build() << false;
            QTest::newRow(bits + "palette " + dimensions) << packedFile(3, depth, size).cycleFilters().build()
                                                          << false;
        }
    }
    // 0x1b is 00 01 10 11 in bits: samples 0, 1 and 2, then two padding bits that are set. They
    // must not affect the pixels; packedFile can't show this, as its padding is zero.
    QTest::newRow("2-bit grey with padding bits set")
        << PngTestFile(3, 2, 2, 0).addRow("\x1b").addRow(QByteArray("\xff", 1)).build() << false;
    // The tRNS chunk is shorter than the palette: entries 0 to 2 get alpha 0, 128 and 255, and the
    // remaining four count as opaque. The length is given because the data starts with a zero
    // byte.
    QTest::newRow("4-bit palette with transparency")
        << packedFile(3, 4, QSize(7, 5)).addChunk("tRNS", QByteArray("\x00\x80\xff", 3)).cycleFilters().build()
        << true;
    QTest::newRow("palette with transparency")
        << PngTestFile(9, 6, 8, 3)
               .addChunk("PLTE", palette(7))
               .addChunk("tRNS", QByteArray("\x00\x80\xff", 3))
               .fill([](int x, int y) { return samplesAt(3, x, y); })
               .cycleFilters()
               .build()
        << true;
    // However many IDAT chunks there are, together they hold one zlib stream, so chunk borders may
    // fall anywhere in it.
    QTest::newRow("image data in several chunks, ancillary chunks around it")
        << sampleFile(6, QSize(20, 9))
               .cycleFilters()
               .addChunk("tEXt", QByteArray("Comment\0made here", 17))
               .splitIdat({1, 7, 100})
               .addTrailingChunk("tIME", QByteArray(7, '\1'))
               .build()
        << true;
    // For colour type 2 a PLTE chunk is only a hint for displays with few colours; the pixels
    // still come from the RGB samples.
    QTest::newRow("RGB with a suggested palette") << sampleFile(2, QSize(6, 4)).addChunk("PLTE", palette(3)).build()
                                                  << false;
}

void TestPngDirectDecoder::decodesAsQtDoes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, alpha);

    QImage direct;
    QVERIFY(PngDirectDecoder::decode(file, &direct));
    // The format tells whether the file carries transparency, and the comparison below depends on
    // it for the reference image.
    QCOMPARE(direct.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QCOMPARE(direct, decodedByQt(file, direct.format()));

    QImage loaded;
    QString reason;
    QVERIFY2(UniversalImageLoader::decodePNG(file, &loaded, &reason), qPrintable(reason));
    QCOMPARE(loaded, direct);
    // The decoded image owns its pixels like any other: changing a copy leaves it alone.
    QImage changed = loaded;
    // QImage copies share pixels until one is written; setPixel detaches changed first, so loaded
    // must stay equal to direct.
    changed.setPixel(0, 0, 0x12345678);
    QCOMPARE(loaded, direct);
}

void TestPngDirectDecoder::declinedFilesLoadThroughLibpng_data()
{
    QTest::addColumn<QByteArray>("file");

    // Two 4-byte results joined make the 8 bytes of one 16-bit RGBA pixel. The first two bytes, r
    // and g, together form its red sample.
    QTest::newRow("16-bit samples") << PngTestFile(4, 3, 16, 6)
                                           .fill([](int x, int y) { return samplesAt(6, x, y) + samplesAt(6, y, x); })
                                           .build();
    // One-bit samples reach only indexes 0 and 1, while this palette has seven entries.
    QTest::newRow("palette longer than its indexes reach")
        << packedFile(3, 1, QSize(5, 2), 7).build();
    // For RGB, tRNS names one colour as three 16-bit samples, here (37, 7, 200), instead of a list
    // of alpha values.
    QTest::newRow("RGB with a transparent colour")
        << sampleFile(2, QSize(5, 5)).addChunk("tRNS", QByteArray("\0\x25\0\x07\0\xc8", 6)).build();
    // The file ends with the 12 bytes of IEND, and the 4 bytes before them are the CRC of tEXt, so
    // size - 14 falls in that CRC. The image data stays intact.
    QByteArray damagedTrailer = sampleFile(6, QSize(4, 4)).addTrailingChunk("tEXt", "a\0b").build();
    damagedTrailer[damagedTrailer.size() - 14] = 'X'; // in the tEXt chunk after the image data
    QTest::newRow("damaged chunk after the image data") << damagedTrailer;
}

void TestPngDirectDecoder::declinedFilesLoadThroughLibpng()
{
    QFETCH(QByteArray, file);

    QImage direct;
    QVERIFY(!PngDirectDecoder::decode(file, &direct));
    QImage loaded;
    QString reason;
    QVERIFY2(UniversalImageLoader::decodePNG(file, &loaded, &reason), qPrintable(reason));
    // No format is prescribed for the libpng path, so the reference follows whatever format the
    // loaded image has.
    QCOMPARE(loaded, decodedByQt(file, loaded.format()));
}

void TestPngDirectDecoder::paletteIndexPastThePaletteIsLeftToLibpng()
{
    const QByteArray eightBit =
        PngTestFile(3, 1, 8, 3).addChunk("PLTE", palette(2)).addRow(QByteArray("\0\1\5", 3)).build();
    // Indexes 0, 1 and 2 of two bits each: the last one is past a palette of two.
    const QByteArray twoBit =
        PngTestFile(3, 1, 2, 3).addChunk("PLTE", palette(2)).addRow(QByteArray("\x18", 1)).build();
    for (const QByteArray& file : {eightBit, twoBit}) {
        QImage direct;
        QVERIFY(!PngDirectDecoder::decode(file, &direct));
        QImage loaded;
        QString reason;
        QVERIFY2(UniversalImageLoader::decodePNG(file, &loaded, &reason), qPrintable(reason));
        // Only the two pixels with valid indexes are compared; the third has no palette entry that
        // would define its colour.
        QCOMPARE(loaded.pixel(0, 0), qRgb(0, 255, 0));
        QCOMPARE(loaded.pixel(1, 0), qRgb(40, 225, 1));
    }
}

void TestPngDirectDecoder::damagedFilesFailWithLibpngMessages_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QByteArray valid = sampleFile(6, QSize(16, 16)).cycleFilters().build();
    // Thirty bytes cover the 12 of IEND, the 4 of the IDAT CRC and the last 14 of the compressed
    // data.
    QTest::newRow("cut in its image data") << valid.left(valid.size() - 30) << "libpng error: Read Error";
    // The signature takes 8 bytes, IHDR 25, and the IDAT length and type 8, so the data starts at
    // offset 41 and 45 is its fifth byte. XOR with a nonzero value changes the byte whatever it
    // was.
    QByteArray badCrc = valid;
    badCrc[45] = char(badCrc[45] ^ 0x55); // inside the IDAT chunk
    QTest::newRow("damaged image data") << badCrc << "libpng error: IDAT";
    QTest::newRow("interlaced header over plain rows")
        << sampleFile(6, QSize(16, 16)).markInterlaced().build() << "libpng error";
}

void TestPngDirectDecoder::damagedFilesFailWithLibpngMessages()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    QImage direct;
    QVERIFY(!PngDirectDecoder::decode(file, &direct));
    QImage loaded;
    QString reason;
    QVERIFY(!UniversalImageLoader::decodePNG(file, &loaded, &reason));
    // The expected text is a prefix, so a row may pin down as much or as little of the message as
    // it needs.
    QVERIFY2(reason.startsWith(message), qPrintable(reason));
}

void TestPngDirectDecoder::keepsResolution()
{
    // pHYs holds two big-endian 32-bit densities and a unit byte. Different values for X and Y
    // reveal a swap of the two.
    QByteArray physical(9, '\0');
    qToBigEndian<quint32>(2835, physical.data());
    qToBigEndian<quint32>(5670, physical.data() + 4);
    physical[8] = 1; // metres
    const QByteArray file = sampleFile(6, QSize(3, 3)).addChunk("pHYs", physical).build();
    QImage direct;
    QVERIFY(PngDirectDecoder::decode(file, &direct));
    QCOMPARE(direct.dotsPerMeterX(), 2835);
    QCOMPARE(direct.dotsPerMeterY(), 5670);
}

// Random samples under random filter types (some that do not exist), random palettes,
// and rows missing or left over: the decoder works in place in one buffer, so this is
// where it would write past it (the sanitizer build checks).
void TestPngDirectDecoder::randomImageDataDecodesAsQtDoesOrIsDeclined()
{
    // The fixed seed builds the same files on every run, so a failing round can be reproduced.
    QRandomGenerator random(20261218);
    const auto randomBytes = [&random](int count) {
        QByteArray bytes(count, '\0');
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        return bytes;
    };
    int decoded = 0;
    for (int round = 0; round < 400; ++round) {
        // channelsOf is indexed by colour type, for example 3 channels for type 2 and 4 for type
        // 6. Its zeros stand at 1 and 5, which are not PNG colour types and are never drawn.
        static const int colourTypes[] = {0, 2, 3, 4, 6};
        static const int channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
        const int colourType = colourTypes[random.bounded(5)];
        const int width = 1 + int(random.bounded(40));
        const int height = 1 + int(random.bounded(40));
        // Listing 8 three times gives it half of the draws for grey and palette images; the other
        // colour types do not allow fewer than 8 bits.
        static const int depths[] = {1, 2, 4, 8, 8, 8};
        const int depth = colourType == 0 || colourType == 3 ? depths[random.bounded(6)] : 8;
        PngTestFile file(width, height, depth, colourType);
        if (colourType == 3) {
            // The palette size ignores the depth, so it may exceed what the indexes can reach or
            // fall short of the random indexes. tRNS gets at most as many bytes as there are
            // entries.
            const int entries = 1 + int(random.bounded(256));
            file.addChunk("PLTE", randomBytes(3 * entries));
            if (random.bounded(2))
                file.addChunk("tRNS", randomBytes(1 + int(random.bounded(entries))));
        }
        // One round in eight draws -1, 0 or 1 as a change to the row count, so a file of height 1
        // may have no rows at all.
        const int rows = height + (random.bounded(8) == 0 ? int(random.bounded(3)) - 1 : 0);
        // PNG defines filters 0 to 4; about one row in fifty gets 5, which does not exist.
        for (int y = 0; y < rows; ++y)
            file.addRow(randomBytes((width * channelsOf[colourType] * depth + 7) / 8),
                        random.bounded(50) == 0 ? 5 : int(random.bounded(5)));
        const QByteArray bytes = file.build();

        QImage direct;
        // Declining is a valid outcome, so such a round ends here without a comparison.
        if (!PngDirectDecoder::decode(bytes, &direct))
            continue;
        ++decoded;
        QCOMPARE(direct.size(), QSize(width, height));
        QCOMPARE(direct, decodedByQt(bytes, direct.format()));
    }
    // Without this floor, a decoder that declined every file would pass.
    QVERIFY2(decoded > 200, qPrintable(QString::number(decoded)));
}

QTEST_GUILESS_MAIN(TestPngDirectDecoder)
#include "tst_pngdirectdecoder.moc"
