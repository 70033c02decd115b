// The PNG optimiser's stream handling (IDAT joining, kept chunks, refused and broken input) and
// QPNGOptimizer's saving and option setters.

#include "PngTestFile.h"
#include "support/TestFiles.h"

#include "imagelib/pngoptimizer/PngOptimizerOptions.h"
#include "imagelib/pngoptimizer/QPNGOptimizer.h"

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Noise does not compress, so the image data is long enough to split.
QByteArray noisyRgb(int width, int height, const QList<QByteArray>& before = {}, const QList<QByteArray>& after = {},
                    const QList<int>& idatSizes = {})
{
    // The fixed seed makes the noise repeat exactly: equal arguments build equal files in each
    // run, so a failure can be reproduced.
    QRandomGenerator random(7);
    PngTestFile file(width, height, 8, PNG_COLOR_TYPE_RGB);
    // An entry is the four-letter chunk type directly followed by its payload, so "prVtprivate"
    // adds a prVt chunk holding "private".
    for (const QByteArray& chunk : before)
        file.addChunk(chunk.left(4), chunk.mid(4));
    for (const QByteArray& chunk : after)
        file.addTrailingChunk(chunk.left(4), chunk.mid(4));
    // At 16x16 the raw data is 16 * (1 + 48) = 784 bytes of noise, so sizes {100, 200} leave a
    // remainder for a third IDAT chunk. A much smaller image could run out of data before the
    // listed sizes are used up.
    file.splitIdat(idatSizes);
    return file.fill([&random](int, int) {
                   QByteArray pixel(3, '\0');
                   for (char& c : pixel)
                       c = char(random.bounded(256));
                   return pixel;
               })
        .build();
}

// Paints overlapping, half-transparent blobs on a transparent ground, which gives smooth colour
// and alpha ramps instead of noise. Positions wrap by modulo and use no randomness: with size 64,
// i = 2 is centred at (74 % 64, 106 % 64) = (10, 42).
QImage spriteSheet(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        QRadialGradient gradient(QPointF((i * 37) % size, (i * 53) % size), size / 8.0);
        gradient.setColorAt(0, QColor::fromHsv((i * 29) % 360, 200, 255, 255));
        gradient.setColorAt(1, QColor::fromHsv((i * 29) % 360, 255, 120, 60));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF((i * 37) % size, (i * 53) % size), size / 10.0, size / 12.0);
    }
    return image;
}

// Gives the first match, or -1 when the type is absent. Callers that use the result as an index
// have to establish first that the chunk exists.
int chunkIndex(const QList<QByteArray>& types, const char* type)
{
    return types.indexOf(QByteArray(type));
}

} // namespace

// Qt Test calls the private slots in declaration order, and a slot ending in _data supplies the
// rows for the slot of the same name. Engines and optimizers are local to a test, so no state
// passes from one to the next.
class TestPngOptimizer : public QObject
{
    Q_OBJECT

private slots:
    void idatChunksAreJoined_data();
    void idatChunksAreJoined();
    void pngcheckAcceptsJoinedIdat();
    void digitallySignedFileIsRefused();
    void truncatedInputFailsWithoutCrash();
    void idatBeforeHeaderFails();
    void malformedInputFailsWithMessage_data();
    void malformedInputFailsWithMessage();
    void unchangedDataCopiesInput();
    void parallelSearchChoosesLikeSequential();
    void interlacingRewritesImageData();

    void savedFileDecodesToTheImage_data();
    void savedFileDecodesToTheImage();
    void wrongExtensionIsRefused();
    void failureKeepsPreviousFile();
    void saveReportsMissingImageAndFolder();
    void settersRefuseOutOfRangeValues();
    void newOptimizerAllowsEveryStep();
};

void TestPngOptimizer::idatChunksAreJoined_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("interlace");
    QTest::newRow("copied at level 0") << 0 << 0;
    // Asking for interlacing changes the order in which pixels are stored, so the input's
    // compressed stream cannot simply be copied here.
    QTest::newRow("re-encoded") << 2 << 1;
}

// Three IDAT chunks become one with a correct CRC; the ancillary chunks keep their places.
void TestPngOptimizer::idatChunksAreJoined()
{
    QFETCH(int, preset);
    QFETCH(int, interlace);
    // The tEXt entry needs QByteArrayLiteral because its keyword and text are separated by a zero
    // byte, at which a conversion from a plain C string would stop. The tIME payload has no zero
    // byte, so a plain literal is enough.
    const QByteArray input = noisyRgb(16, 16, {QByteArrayLiteral("tEXtComment\0hello"), "prVtprivate"}, {"tIME\x07\xe8\x01\x02\x03\x04\x05"}, {100, 200});
    QList<QByteArray> inputTypes = pngChunkTypes(input);
    // Guards the premise: if the input held a single IDAT chunk, the joining check below would
    // prove nothing.
    QCOMPARE(inputTypes.count("IDAT"), 3);

    PngOptimizerOptions options = presetOptions(preset);
    options.interlace = interlace;
    PngOptimizerEngine engine(options);
    QString error;
    const QByteArray output = optimizePng(engine, input, &error);
    // Success leaves the error string null, which is stricter than empty.
    QVERIFY2(error.isNull(), qPrintable(error));

    const QList<PngTestChunk> chunks = pngChunks(output);
    const QList<QByteArray> types = pngChunkTypes(output);
    QCOMPARE(types.count("IDAT"), 1);
    // A chunk's CRC covers its type and data, so the joined IDAT needs a newly computed one and
    // cannot reuse any from the input.
    for (const PngTestChunk& chunk : chunks)
        QVERIFY2(chunk.crcValid, chunk.type.constData());
    QCOMPARE(types.first(), QByteArray("IHDR"));
    QCOMPARE(types.last(), QByteArray("IEND"));
    QVERIFY(chunkIndex(types, "tEXt") < chunkIndex(types, "IDAT"));
    QVERIFY(chunkIndex(types, "prVt") < chunkIndex(types, "IDAT"));
    QVERIFY(chunkIndex(types, "tIME") > chunkIndex(types, "IDAT"));
    for (const PngTestChunk& chunk : chunks) {
        // The length is given because of the embedded zero byte: 7 letters, the separator and 5
        // letters make 13.
        if (chunk.type == "tEXt")
            QCOMPARE(chunk.data, QByteArray("Comment\0hello", 13));
    }
    if (preset == 0) {
        // At level 0 the compressed stream must pass through untouched, so the single output chunk
        // has to equal the payloads of the input's three IDAT chunks laid end to end.
        QByteArray inputData;
        for (const PngTestChunk& chunk : pngChunks(input))
            inputData += chunk.type == "IDAT" ? chunk.data : QByteArray();
        QCOMPARE(chunks.at(chunkIndex(types, "IDAT")).data, inputData);
    } else {
        // IHDR data is width (4 bytes), height (4), bit depth, colour type, compression, filter
        // and interlace method, which puts the last at offset 12. There 1 means interlaced.
        QCOMPARE(int(uchar(chunks.first().data.at(12))), 1);
    }
    QCOMPARE(decodedPixels(output), decodedPixels(input));
}

void TestPngOptimizer::pngcheckAcceptsJoinedIdat()
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    // Skipping ends the test without a failure, so a machine lacking the tool still passes the
    // suite.
    if (pngcheck.isEmpty())
        QSKIP("pngcheck is not installed (scripts/install-deps installs it)");
    PngOptimizerEngine engine(presetOptions(0));
    const QByteArray output = optimizePng(engine, noisyRgb(16, 16, {}, {}, {100, 200}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("joined.png"));
    QVERIFY(writeFile(path, output));
    QProcess process;
    process.start(pngcheck, {QStringLiteral("-v"), path});
    // False covers both a process that never started and one still running after ten seconds.
    QVERIFY(process.waitForFinished(10000));
    // In verbose mode pngcheck prints a line per chunk, so counting "chunk IDAT" counts the chunks
    // as an independent parser sees them.
    const QString report = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(process.exitCode() == 0, qPrintable(report));
    QCOMPARE(report.count(QStringLiteral("chunk IDAT")), 1);
}

void TestPngOptimizer::digitallySignedFileIsRefused()
{
    // A signature vouches for the file's existing bytes, which any rewriting would invalidate. It
    // is added as a trailing chunk, so the refusal must also work when the signature follows the
    // image data.
    const QByteArray input = noisyRgb(8, 8, {}, {"dSIGsignature"});
    PngOptimizerEngine engine(presetOptions(2));
    QString error;
    const QByteArray output = optimizePng(engine, input, &error);
    QCOMPARE(error, QStringLiteral("Can't optimize digitally-signed files"));
    QVERIFY(output.isEmpty());
    QVERIFY(engine.logText().contains(QStringLiteral("Digital signature found in input.\n")));
    QVERIFY(!engine.logText().contains(QStringLiteral("Rerun")));
}

// Every cut of a small file fails with a message; none crashes or reads past the data.
void TestPngOptimizer::truncatedInputFailsWithoutCrash()
{
    const QByteArray input = noisyRgb(12, 12, {QByteArrayLiteral("tEXtkey\0value")}, {}, {100});
    // The index points at the chunk type, so a cut here keeps 4 type bytes and 46 data bytes and
    // ends inside the first IDAT chunk.
    const int idatMiddle = input.indexOf("IDAT") + 50;
    // IEND takes 12 bytes (length, type and CRC, no data). The longest cut is therefore size - 13,
    // which drops IEND and one byte of the chunk before it; cuts within IEND are not tried.
    for (int length = 0; length < input.size() - 12; ++length) {
        // A new engine per cut keeps log text from an earlier cut out of the log checks.
        PngOptimizerEngine engine(presetOptions(2));
        QString error;
        optimizePng(engine, input.left(length), &error);
        QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("cut at %1 was accepted").arg(length)));
        QVERIFY(!engine.logText().contains(QStringLiteral("OptiPNG")));
        if (length == 0)
            QCOMPARE(error, QStringLiteral("Can't read the input file or unexpected end of file"));
        if (length == idatMiddle) {
            // Damage inside the image data is logged as recoverable, yet the run must still end in
            // an error instead of accepting a partly read image.
            QCOMPARE(error, QStringLiteral("Previous error(s) not fixed"));
            QVERIFY(engine.logText().contains(QStringLiteral("Recoverable errors found in input.\n")));
        }
    }
}

void TestPngOptimizer::idatBeforeHeaderFails()
{
    const QByteArray valid = noisyRgb(4, 4);
    const QList<PngTestChunk> chunks = pngChunks(valid);
    QByteArray input = pngSignature();
    // Rebuilds the file in the wrong order from well-formed chunks, so the order is the only thing
    // left to object to.
    for (const char* type : {"IDAT", "IHDR", "IEND"}) {
        for (const PngTestChunk& chunk : chunks) {
            if (chunk.type == type)
                input += pngChunk(chunk.type, chunk.data);
        }
    }
    PngOptimizerEngine engine(presetOptions(2));
    QString error;
    optimizePng(engine, input, &error);
    QVERIFY(!error.isEmpty());
}

void TestPngOptimizer::malformedInputFailsWithMessage_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");   // empty: any message

    // Fills a row with bytesPerRow bytes of value 3 whatever the declared depth or type: the first
    // pixel supplies all bytes beyond one for each other pixel. With width 4 and 4 bytes per row
    // that is 4 - 3 = 1 byte, then three single ones.
    const auto rows = [](int width, int height, int depth, int type, int bytesPerRow) {
        return PngTestFile(width, height, depth, type).fill([bytesPerRow, width](int x, int) {
            return x == 0 ? QByteArray(bytesPerRow - (width - 1), '\x03') : QByteArray(1, '\x03');
        });
    };
    QTest::newRow("zero width") << rows(0, 4, 8, PNG_COLOR_TYPE_GRAY, 0).build() << QString();
    // Neither depth 3 nor colour type 5 exists in PNG, while the remaining header fields are
    // valid.
    QTest::newRow("bit depth 3") << rows(4, 4, 3, PNG_COLOR_TYPE_GRAY, 4).build() << QString();
    QTest::newRow("colour type 5") << rows(4, 4, 8, 5, 4).build() << QString();
    QByteArray hugeHeight = rows(4, 4, 8, PNG_COLOR_TYPE_GRAY, 4).build();
    // Replaces the 25 bytes after the 8-byte signature, which are the whole IHDR chunk: 4 length,
    // 4 type, 13 data, 4 CRC. The new header claims width 4 and height 0x40000000, a little over a
    // billion rows, while the image data still holds four.
    hugeHeight.replace(8, 25, pngChunk("IHDR", QByteArray::fromHex("00000004400000000800000000")));
    QTest::newRow("huge height") << hugeHeight << QString();
    QTest::newRow("palette without PLTE") << rows(4, 4, 8, PNG_COLOR_TYPE_PALETTE, 4).build() << QString();
    // Six PLTE bytes make two entries, 0 and 1, but the pixels use index 3.
    QTest::newRow("index past the palette")
        << rows(4, 4, 8, PNG_COLOR_TYPE_PALETTE, 4).addChunk("PLTE", QByteArray(6, '\x40')).build()
        << QStringLiteral("Previous error(s) not fixed");
    // Here 12 bytes make four entries, so index 3 is valid and the fifth tRNS byte is the only
    // excess.
    QTest::newRow("tRNS longer than PLTE")
        << rows(4, 4, 8, PNG_COLOR_TYPE_PALETTE, 4)
               .addChunk("PLTE", QByteArray(12, '\x40'))
               .addChunk("tRNS", QByteArray(5, '\x80'))
               .build()
        << QStringLiteral("Previous error(s) not fixed");
    QByteArray notDeflate = rows(4, 4, 8, PNG_COLOR_TYPE_GRAY, 4).build();
    const int idat = notDeflate.indexOf("IDAT");
    // The chunk's length field sits 4 bytes before its type, so the cut removes the old IDAT
    // entirely. The replacement is properly framed, which leaves decompression as the step that
    // must fail.
    notDeflate = notDeflate.left(idat - 4) + pngChunk("IDAT", "not deflate data") + pngChunk("IEND", {});
    QTest::newRow("IDAT not deflate") << notDeflate << QString();
    QByteArray badCrc = rows(4, 4, 8, PNG_COLOR_TYPE_GRAY, 4).build();
    // Offset 29 is 8 signature bytes, 4 of length, 4 of type and 13 of header data, so the flipped
    // bits fall in the CRC and the header fields stay valid.
    badCrc[29] = char(badCrc[29] ^ 0x55);   // last byte of the IHDR CRC
    QTest::newRow("IHDR CRC") << badCrc << QString();
}

void TestPngOptimizer::malformedInputFailsWithMessage()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    PngOptimizerEngine engine(presetOptions(2));
    QString result;
    optimizePng(engine, input, &result);
    QVERIFY(!result.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(result, error);
}

void TestPngOptimizer::unchangedDataCopiesInput()
{
    QByteArray input;
    QBuffer buffer(&input);
    QVERIFY(spriteSheet(64).save(&buffer, "PNG"));
    PngOptimizerEngine first(presetOptions(2));
    const QByteArray once = optimizePng(first, input);
    // The second pass runs on the first one's result with the same preset, so it should find
    // nothing smaller and hand back its input byte for byte.
    PngOptimizerEngine second(presetOptions(2));
    QString error;
    const QByteArray twice = optimizePng(second, once, &error);
    QVERIFY2(error.isNull(), qPrintable(error));
    QCOMPARE(twice, once);
    QVERIFY(second.logText().contains(QStringLiteral("bytes (no change)")));
}

// Threads may finish their trials in any order, and that order must not influence the winner. One
// thread serves as the reference for eight.
void TestPngOptimizer::parallelSearchChoosesLikeSequential()
{
    QByteArray input;
    QBuffer buffer(&input);
    QVERIFY(spriteSheet(128).save(&buffer, "PNG"));
    PngOptimizerEngine sequential(presetOptions(5));
    sequential.setMaxThreads(1);
    PngOptimizerEngine parallel(presetOptions(5));
    parallel.setMaxThreads(8);
    const QByteArray one = optimizePng(sequential, input);
    const QByteArray many = optimizePng(parallel, input);
    // Comparing the chosen parameters before the bytes makes a failure show which choice differed.
    QCOMPARE(parallel.bestParams(), sequential.bestParams());
    QCOMPARE(many, one);
    QCOMPARE(parallel.trials().size(), 48);
    QCOMPARE(decodedPixels(many), decodedPixels(input));
}

void TestPngOptimizer::interlacingRewritesImageData()
{
    QByteArray input;
    QBuffer buffer(&input);
    QVERIFY(spriteSheet(64).save(&buffer, "PNG"));
    PngOptimizerOptions options = presetOptions(1);
    // Interlacing has to be honoured even if it makes the file larger, so the header, the engine's
    // description and the pixels are all checked.
    options.interlace = 1;
    PngOptimizerEngine engine(options);
    const QByteArray output = optimizePng(engine, input);
    QCOMPARE(int(uchar(pngChunks(output).first().data.at(12))), 1);
    QVERIFY(engine.outputDescription().endsWith(QStringLiteral("interlaced")));
    QCOMPARE(decodedPixels(output), decodedPixels(input));
}

void TestPngOptimizer::savedFileDecodesToTheImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("preset");
    // The rows vary the case of the extension and the preset together, because any spelling of
    // .png must be accepted.
    QTest::newRow("lower case, preset 0") << "sheet.png" << 0;
    QTest::newRow("upper case, preset 2") << "sheet.PNG" << 2;
    QTest::newRow("mixed case, preset -1") << "sheet.Png" << -1;
}

void TestPngOptimizer::savedFileDecodesToTheImage()
{
    QFETCH(QString, name);
    QFETCH(int, preset);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Braces matter: with parentheses this line would declare a function taking a short named
    // preset.
    QPNGOptimizer optimizer{short(preset)};
    optimizer = spriteSheet(96);
    QCOMPARE(optimizer.save(path), QString());
    // QImage counts different formats as unequal, and the saved file may load in another format
    // than the one painted, so both sides are converted first.
    QCOMPARE(QImage(path, "PNG").convertToFormat(QImage::Format_ARGB32), optimizer.convertToFormat(QImage::Format_ARGB32));
    // The folder must hold just the requested name, in its original case, with no temporary file
    // left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

void TestPngOptimizer::wrongExtensionIsRefused()
{
    QPNGOptimizer optimizer(2);
    optimizer = spriteSheet(8);
    QCOMPARE(optimizer.save(QStringLiteral("sheet.jpg")), QStringLiteral("PngOptimizer: Wrong extension"));
    // The final suffix decides; .png in the middle of the name is not enough.
    QCOMPARE(optimizer.save(QStringLiteral("sheet.png.txt")), QStringLiteral("PngOptimizer: Wrong extension"));
}

void TestPngOptimizer::failureKeepsPreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    QVERIFY(writeFile(path, "previous texture"));
    QPNGOptimizer optimizer(-1);
    optimizer = spriteSheet(32);
    optimizer.setCompressionLevels({0});   // accepted by the setter, refused by the search
    QCOMPARE(optimizer.save(path),
             QStringLiteral("PngOptimizer: Failed to write optimized png data: Iteration parameter(s) out of range"));
    // A failed save must leave the earlier file's content intact and, as the next check shows, no
    // partial file beside it.
    QCOMPARE(readFile(path), QByteArray("previous texture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheet.png")});
}

void TestPngOptimizer::saveReportsMissingImageAndFolder()
{
    QTemporaryDir dir;
    // No image is ever assigned to this one, so there is nothing to encode.
    QPNGOptimizer empty(2);
    QCOMPARE(empty.save(dir.filePath(QStringLiteral("a.png"))), QStringLiteral("PngOptimizer: Failed to save file"));
    QPNGOptimizer optimizer(2);
    optimizer = spriteSheet(8);
    // Only the fixed beginning is compared, because the text after the colon depends on why
    // opening failed.
    QVERIFY(optimizer.save(dir.filePath(QStringLiteral("missing/a.png")))
                .startsWith(QStringLiteral("PngOptimizer: Failed to open file for writing: ")));
}

void TestPngOptimizer::settersRefuseOutOfRangeValues()
{
    QPNGOptimizer optimizer(-1);
    // Sets a valid baseline that the refused calls below must not disturb.
    optimizer.setCompressionLevels({9, 3});
    try {
        optimizer.setFilterRange({QPNGOptimizer::FilterAverage, QPNGOptimizer::FilterLeft});
        // QFAIL records the failure and returns from the function, so it does not end up in the
        // catch block.
        QFAIL("range 3 to 1 accepted");
    } catch (const QPNGOptimizer::IncorrectRange<QPNGOptimizer::FilterRange>& e) {
        QCOMPARE(e.value, qMakePair(QPNGOptimizer::FilterAverage, QPNGOptimizer::FilterLeft));
    }
    QVERIFY_EXCEPTION_THROWN(optimizer.setFilterRange({QPNGOptimizer::DeltaFilter(-1), QPNGOptimizer::FilterNone}),
                             QPNGOptimizer::IncorrectRange<QPNGOptimizer::FilterRange>);
    // Each pair holds the value the exception must report and the list passed in. For {1, 10, 11}
    // that is 10, the first bad value, not 11.
    const QList<QPair<int, QList<int>>> refused = {{10, {1, 10, 11}}, {-1, {-1}}};
    for (const auto& caseOf : refused) {
        try {
            optimizer.setCompressionLevels(caseOf.second);
            QFAIL("compression level accepted");
        } catch (const QPNGOptimizer::IncorrectRange<int>& e) {
            QCOMPARE(e.value, caseOf.first);
        }
    }
    // Levels are kept as a bit mask, here 512 + 8 = 520. Bit 1 being clear shows that a refused
    // list is dropped whole, including the valid 1 ahead of the bad value.
    QCOMPARE(optimizer.options().compressionLevels, (1u << 9) | (1u << 3));
    QVERIFY_EXCEPTION_THROWN(optimizer.setMemoryLevels({10}), QPNGOptimizer::IncorrectRange<int>);
    QVERIFY_EXCEPTION_THROWN(optimizer.setCompressionStrategies({4}), QPNGOptimizer::IncorrectRange<int>);
    optimizer.setFilterRange({QPNGOptimizer::FilterUp, QPNGOptimizer::FilterPaeth});
    // The range includes both ends: filters 2, 3 and 4 give 4 + 8 + 16 = 0x1C.
    QCOMPARE(optimizer.options().filters, 0x1Cu);
}

void TestPngOptimizer::newOptimizerAllowsEveryStep()
{
    QPNGOptimizer optimizer(-1);
    // Held by reference so that the setter calls further down show through it; a copy would still
    // have the initial values.
    const PngOptimizerOptions& o = optimizer.options();
    QCOMPARE(o.presetLevel, -1);
    QCOMPARE(o.interlace + o.noBitDepthReduction + o.noColorTypeReduction + o.noPaletteReduction + o.noIDATRecoding, 0);
    // The OR is zero only if all four masks are empty, so one comparison covers them.
    QCOMPARE(o.compressionLevels | o.memoryLevels | o.strategies | o.filters, 0u);
    // The setter speaks of need and the field of its opposite, so passing false must store 1.
    optimizer.setNeedPaletteReduction(false);
    optimizer.setNeedInterlacing(true);
    QCOMPARE(o.noPaletteReduction, 1);
    QCOMPARE(o.interlace, 1);
}

// Runs with a core application only, so no display is needed; painting into a QImage works without
// one.
QTEST_GUILESS_MAIN(TestPngOptimizer)
#include "tst_pngoptimizer.moc"
