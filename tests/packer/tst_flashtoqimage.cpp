/*
 * Builds small Flash movies in memory, writes them to a temporary directory and checks what
 * FlashFileInfo and FlashToQImage read from them: frame sizes, frame counts, errors and single
 * rendered pixels. Most tests assemble tags with MovieWriter and ShapeWriter and pass the bytes
 * through writeMovie(), on to renderAll() or to a converter of their own. A movie that cannot be
 * loaded is expected to throw an Error from load(), while a frame that does not exist is expected
 * as a null image. Coordinates are given in pixels of a 100 x 100 frame and turned into twips by
 * px().
 */
#include "packer/flash/FlashFileInfo.h"
#include "packer/flash/FlashToQImage.h"
#include "SwfTestWriter.h"
#include "settings/core/Error.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace SwfTest;

namespace {

// A point in frame pixels and the colour expected there, with alpha, in the unpremultiplied form
// that QImage::pixel() returns.
struct PixelCheck
{
    QPoint point;
    QRgb expected;
};

using MovieFactory = std::function<QByteArray()>;
using PixelChecks = QVector<PixelCheck>;

// Written as 0xAARRGGBB. An untouched pixel of a frame is 0, so it differs from opaque black,
// which is 0xff000000.
constexpr QRgb transparent = 0;
constexpr QRgb red = 0xffff0000;
constexpr QRgb green = 0xff00ff00;
constexpr QRgb blue = 0xff0000ff;
constexpr QRgb white = 0xffffffff;

// Pixels in twips: the tests think in pixels of a 100 x 100 frame.
constexpr qint32 px(int pixels)
{
    return pixels * 20;
}

// A placement matrix works in twips, so a shift of 50 pixels is stored as 1000.
QTransform pixelsOffset(int x, int y)
{
    return QTransform::fromTranslate(px(x), px(y));
}

// Compares the four channels one by one, alpha included. With a tolerance of 8 an expected 128
// accepts 120 to 136; a tolerance of 0 asks for the exact colour.
bool isNear(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance && qAbs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

QString describe(QRgb color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(color)).arg(qGreen(color)).arg(qBlue(color)).arg(qAlpha(color));
}

// The version decides what the fill can hold: callers with a half transparent colour pass 3, as
// the first two shape versions store colours without alpha.
ShapeWriter rectangleShape(int version, const QColor& color, int x, int y, int width, int height)
{
    ShapeWriter shape(version);
    const int fill = shape.solidFill(color);
    shape.rectangle(px(x), px(y), px(width), px(height), fill);
    return shape;
}

// One shape, defined after the given tags and placed at depth 1 for one frame.
QByteArray singleShapeMovie(const ShapeWriter& shape, const TagList& before = TagList())
{
    MovieWriter movie;
    movie.tag(9, QByteArray("\x10\x20\x30", 3)); // background colour: not drawn
    // Definitions come before the shape because its fills refer to bitmaps by id, and those have
    // to be known by then.
    movie.append(before);
    movie.shape(1, shape);
    movie.place(Place::character(1, 1));
    movie.showFrame();
    return movie.uncompressed();
}

// Four different colours, so that swapped axes, a flipped row order or exchanged colour channels
// each change at least one pixel.
QImage twoByTwo()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, red);
    image.setPixel(1, 0, green);
    image.setPixel(0, 1, blue);
    image.setPixel(1, 1, white);
    return image;
}

QImage filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A bitmap with the given definition tag, drawn over a 40 x 40 pixel square at the
// origin, by default unsmoothed at 10 pixels per bitmap pixel.
QByteArray bitmapMovie(int tagCode, const QByteArray& body, int fillType = 0x42,
                       const QByteArray& jpegTables = QByteArray(), double scale = 10.0)
{
    // The tables go in front of the bitmap that is decoded with them.
    TagList before;
    if (!jpegTables.isEmpty())
        before.tag(JpegTables, jpegTables);
    before.tag(tagCode, body);
    ShapeWriter shape(3);
    // The fill names bitmap 7, so the body passed in must carry that id. The matrix maps bitmap
    // pixels to twips: a scale of 10 gives 200 twips, or 10 frame pixels, for each bitmap pixel.
    const int fill = shape.bitmapFill(fillType, 7, QTransform::fromScale(scale * 20.0, scale * 20.0));
    shape.rectangle(0, 0, px(40), px(40), fill);
    return singleShapeMovie(shape, before);
}

QByteArray jpegWithAlphaBody(int id, const QImage& image, const QByteArray& alpha)
{
    const QByteArray jpeg = jpegData(image);
    BitWriter w;
    w.u16(id);
    // The length of the JPEG data tells the reader where the alpha values start, which follow as a
    // zlib stream with one byte for each pixel.
    w.u32(quint32(jpeg.size()));
    w.bytes(jpeg);
    w.bytes(zlibCompress(alpha));
    return w.data();
}

// No length is stored here: the JPEG data runs to the end of the tag.
QByteArray jpegBody(int id, const QByteArray& jpeg)
{
    BitWriter w;
    w.u16(id);
    w.bytes(jpeg);
    return w.data();
}

// Drops the program's log messages while it exists.
class SilencedMessages
{
public:
    SilencedMessages()
        : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}))
    {
    }
    // Restoring in the destructor also covers the early return of a failed check. The handler is
    // global to the process, so the silence should not outlast the scope that needs it.
    ~SilencedMessages() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

} // namespace

// Lets both types be used as columns of test data. The macro has to stand outside any namespace,
// though the types themselves are declared in one.
Q_DECLARE_METATYPE(MovieFactory)
Q_DECLARE_METATYPE(PixelChecks)

class TestFlashToQImage : public QObject
{
    Q_OBJECT

private slots:
    void headerGivesFrameSize_data();
    void headerGivesFrameSize();
    void readBitsTakesMostSignificantBitFirst();
    void brokenFilesFail_data();
    void brokenFilesFail();
    void emptyFrameSizeGivesNullImage();
    void framesOutsideTheMovieAreNull();
    void framesAreCountedFromShowFrameTags();

    void renderedPixels_data();
    void renderedPixels();

    void objectsMoveAndDisappear();
    void firstVersionTagsPlaceAndRemove();
    void colourTransformChangesColours();
    void clipDepthMasksObjectsAbove();
    void hiddenObjectsAreNotDrawn();
    void spritesPlayTheirOwnTimeline();
    void paintFrameDrawsIntoAnyPainter();
    void unknownAndDamagedTagsAreSkipped();

    void mutatedMoviesFailCleanly();

private:
    QString writeMovie(const QByteArray& data, const QString& name = QStringLiteral("movie.swf"));
    QVector<QImage> renderAll(const QByteArray& movie);
    QTemporaryDir m_dir;
};

// Writing under a name used before replaces that file, so a test can call this repeatedly with the
// default name as long as the earlier movie has been read.
QString TestFlashToQImage::writeMovie(const QByteArray& data, const QString& name)
{
    const QString fileName = m_dir.filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

// Renders the frames in order with one converter. An Error from load() is not caught here, so this
// is for movies that are expected to load.
QVector<QImage> TestFlashToQImage::renderAll(const QByteArray& movie)
{
    FlashToQImage converter;
    converter.load(writeMovie(movie));
    QVector<QImage> frames;
    for (int i = 0; i < converter.frameCount(); ++i)
        frames.append(converter.frame(i));
    return frames;
}

void TestFlashToQImage::headerGivesFrameSize_data()
{
    QTest::addColumn<QVector<qint32>>("rect");
    QTest::addColumn<QSize>("size");
    // Each rectangle is left, right, top, bottom in twips, and the size comes from the
    // differences. 11010 / 20 is 550.5 and gives 550; -200 to 10800 is again 11000 wide; 19 twips
    // are less than a pixel and give a width of 0.
    const QVector<QPair<QVector<qint32>, QSize>> cases = {
        {{0, 11000, 0, 8000}, QSize(550, 400)},
        {{0, 11010, 0, 8000}, QSize(550, 400)},
        {{-200, 10800, 0, 8000}, QSize(550, 400)},
        {{0, 19, 0, 40}, QSize(0, 2)},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1..%2 x %3..%4").arg(c.first[0]).arg(c.first[1]).arg(c.first[2]).arg(c.first[3]);
        QTest::newRow(qPrintable(name)) << c.first << c.second;
    }
}

void TestFlashToQImage::headerGivesFrameSize()
{
    QFETCH(QVector<qint32>, rect);
    QFETCH(QSize, size);
    MovieWriter movie;
    movie.setFrameRect(rect[0], rect[1], rect[2], rect[3]);
    QCOMPARE(FlashFileInfo(writeMovie(movie.uncompressed())).size(), size);
    // In the compressed form the frame rectangle lies inside the zlib stream, so the size can be
    // read only after unpacking.
    QCOMPARE(FlashFileInfo(writeMovie(movie.compressed())).size(), size);
}

void TestFlashToQImage::readBitsTakesMostSignificantBitFirst()
{
    // The first three bits, 101, are 5. The next nine, 1 0100 0000, cross the byte boundary and
    // give 0x140, and the last four are 0xf. Position moves on by the number of bits taken, from 0
    // to 3 to 12.
    const QByteArray data("\xb4\x0f", 2); // 1011 0100 0000 1111
    int position = 0;
    QCOMPARE(FlashFileInfo::readBits(data, &position, 3), 5u);
    QCOMPARE(position, 3);
    QCOMPARE(FlashFileInfo::readBits(data, &position, 9), 0x140u);
    QCOMPARE(position, 12);
    QCOMPARE(FlashFileInfo::readBits(data, &position, 4), 0xfu);
    QCOMPARE(FlashFileInfo::readBits(data, &position, 8), 0u); // past the data
}

void TestFlashToQImage::brokenFilesFail_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 10, 10));
    movie.showFrame();
    const QByteArray plain = movie.uncompressed();
    const QByteArray packed = movie.compressed();
    const QString notFlash = QStringLiteral("%1 is not a flash file");
    const QString decompress = QStringLiteral("Failed to decompress %1");

    QTest::newRow("other signature") << QByteArray("GIF89a\x01\x00\x01\x00") << 40 << notFlash;
    // Everything after the signature is intact, so the three letters alone must cause the refusal.
    QTest::newRow("ZWS") << QByteArray("ZWS").append(plain.mid(3)) << 40 << notFlash;
    QTest::newRow("empty") << QByteArray() << 40 << notFlash;
    // The fixed part of the header is 8 bytes: signature, version and a four-byte length. Seven
    // bytes cut into the length, and eight leave nothing for the rectangle.
    QTest::newRow("header cut short") << plain.left(7) << 40 << notFlash;
    QTest::newRow("no frame rectangle") << plain.left(8) << 40 << notFlash;
    // 0xf8 is 1111 1000. Its first five bits say that each of the four sides takes 31 bits, 124 in
    // all, while only three bits are left.
    QTest::newRow("rectangle past the end") << plain.left(8).append(char(0xf8)) << 40 << notFlash;
    QTest::newRow("damaged zlib stream") << packed.left(8).append("not a zlib stream") << 40 << decompress;
    // The last six bytes of the file hold the stream's four-byte checksum and the end of its
    // packed data.
    QTest::newRow("compressed body cut short") << packed.left(packed.size() - 6) << 40 << decompress;
    // Bytes 4 to 7 state the length of the whole unpacked movie, header included. They must match
    // exactly: one byte too many and one too few both fail.
    QTest::newRow("stated length too long")
        << packed.left(4) + MovieWriter::littleEndian(quint32(plain.size() + 1)) + packed.mid(8) << 40 << decompress;
    QTest::newRow("stated length too short")
        << packed.left(4) + MovieWriter::littleEndian(quint32(plain.size() - 1)) + packed.mid(8) << 40 << decompress;
    QTest::newRow("stated length 4 GiB")
        << packed.left(4) + MovieWriter::littleEndian(0xffffffffu) + packed.mid(8) << 40 << decompress;
    // A length of 7 is less than the 8-byte header, which would leave a body of -1 bytes.
    QTest::newRow("stated length under the header")
        << packed.left(4) + MovieWriter::littleEndian(7) + packed.mid(8) << 40 << decompress;

    MovieWriter longTag;
    longTag.tag(DefineBitsLossless, QByteArray(100, 'x'));
    QByteArray cut = longTag.uncompressed();
    // Cuts off the end of the movie and part of the 100-byte body, while the tag's header still
    // promises all 100.
    cut.chop(40);
    QTest::newRow("tag past the end") << cut << 40 << QStringLiteral("%1 is damaged: a tag runs past the end of the movie");

    // An oversized frame is refused by load() itself, before any frame is asked for.
    MovieWriter huge(9000, 10);
    QTest::newRow("frame too large") << huge.uncompressed() << 40
                                     << QStringLiteral("%1 has a frame size of 9000 x 10 pixels, more than can be rendered");
}

void TestFlashToQImage::brokenFilesFail()
{
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString fileName = writeMovie(data);
    FlashToQImage converter;
    try {
        converter.load(fileName);
        QFAIL("load did not fail");
    } catch (const Error& error) {
        QCOMPARE(error.code, code);
        // The expected text holds a %1 for the file name, which is known only once the movie has
        // been written.
        QCOMPARE(error.message, message.arg(fileName));
    }
    // After a failed load the converter holds no movie: it is not loaded and has no frames.
    QVERIFY(!converter.isLoaded());
    QCOMPARE(converter.frameCount(), 0);

    const QString missing = m_dir.filePath(QStringLiteral("missing.swf"));
    try {
        // The same converter is used again after its failure. An unreadable file has code 22,
        // apart from the 40 used for bad contents.
        converter.load(missing);
        QFAIL("loading a missing file did not fail");
    } catch (const Error& error) {
        QCOMPARE(error.code, 22);
        QCOMPARE(error.message, QStringLiteral("Failed to read %1").arg(missing));
    }
}

void TestFlashToQImage::emptyFrameSizeGivesNullImage()
{
    MovieWriter movie;
    // Left and right are both 0, so the frame is 50 pixels high but has no width. Such a movie
    // loads and its frame is counted; only the image is null.
    movie.setFrameRect(0, 0, 0, px(50));
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 10, 10));
    movie.place(Place::character(1, 1));
    movie.showFrame();
    FlashToQImage converter;
    converter.load(writeMovie(movie.uncompressed()));
    QVERIFY(converter.isLoaded());
    QCOMPARE(converter.frameCount(), 1);
    QVERIFY(converter.frame(0).isNull());
}

void TestFlashToQImage::framesOutsideTheMovieAreNull()
{
    FlashToQImage converter;
    // Asking before anything has been loaded is allowed and gives a null image.
    QVERIFY(converter.frame(0).isNull());
    MovieWriter movie;
    movie.showFrame();
    converter.load(writeMovie(movie.uncompressed()));
    // A frame in which nothing is placed is still a real image, unlike the indexes past either
    // end.
    QVERIFY(!converter.frame(0).isNull());
    QVERIFY(converter.frame(1).isNull());
    QVERIFY(converter.frame(-1).isNull());
}

void TestFlashToQImage::framesAreCountedFromShowFrameTags()
{
    // Without a ShowFrame tag there is no frame, and this is no error.
    MovieWriter none;
    QCOMPARE(renderAll(none.uncompressed()).size(), 0);

    MovieWriter three;
    for (int i = 0; i < 3; ++i)
        three.showFrame();
    three.place(Place::character(1, 1)); // after the last frame: never shown
    const QVector<QImage> frames = renderAll(three.compressed());
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames.at(0).size(), QSize(100, 100));
    QCOMPARE(frames.at(0).format(), QImage::Format_ARGB32);
}

void TestFlashToQImage::renderedPixels_data()
{
    // The column holds functions, so a row's movie is built only when renderedPixels() runs that
    // row.
    QTest::addColumn<MovieFactory>("movie");
    QTest::addColumn<PixelChecks>("checks");
    QTest::addColumn<int>("tolerance");

    // The square covers pixels 20 to 79 in both directions, so (21, 79) lies in its last row. The
    // empty background must stay transparent, although the movie sets a background colour.
    QTest::newRow("solid RGB fill, background left empty")
        << MovieFactory([] { return singleShapeMovie(rectangleShape(1, Qt::red, 20, 20, 60, 60)); })
        << PixelChecks{{{50, 50}, red}, {{21, 79}, red}, {{5, 5}, transparent}, {{90, 50}, transparent}} << 0;

    QTest::newRow("solid RGBA fill")
        << MovieFactory([] { return singleShapeMovie(rectangleShape(3, QColor(0, 0, 255, 128), 0, 0, 50, 50)); })
        << PixelChecks{{{25, 25}, qRgba(0, 0, 255, 128)}, {{75, 75}, transparent}} << 1;

    QTest::newRow("linear gradient")
        << MovieFactory([] {
               ShapeWriter shape(2);
               // The gradient square (32768 twips) scaled onto 100 pixels, centred.
               const QTransform matrix = QTransform::fromScale(px(100) / 32768.0, px(100) / 32768.0) * pixelsOffset(50, 50);
               // The colour ratios run from 0 at the left to 255 at the right, so the middle of
               // the frame is close to an even mix, (128, 0, 127).
               const int fill = shape.linearGradient(matrix, {{0, Qt::red}, {255, Qt::blue}});
               shape.rectangle(0, 0, px(100), px(100), fill);
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{1, 50}, red}, {{98, 20}, blue}, {{50, 80}, qRgb(128, 0, 127)}} << 8;

    QTest::newRow("radial gradient")
        << MovieFactory([] {
               ShapeWriter shape(3);
               // The gradient square becomes 80 pixels wide, a radius of 40. (70, 50) is 20 pixels
               // from the centre, half way and so mid grey; (98, 98) is about 68 pixels away, past
               // the radius, and keeps the last colour.
               const QTransform matrix = QTransform::fromScale(px(80) / 32768.0, px(80) / 32768.0) * pixelsOffset(50, 50);
               const int fill = shape.radialGradient(matrix, {{0, Qt::white}, {255, Qt::black}});
               shape.rectangle(0, 0, px(100), px(100), fill);
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{50, 50}, white}, {{70, 50}, qRgb(128, 128, 128)}, {{98, 98}, qRgb(0, 0, 0)}} << 10;

    // The 2 x 2 bitmap covers 20 x 20 pixels and repeats over the 40 x 40 square. (25, 35) is the
    // same as (5, 15) in the first copy, blue; (45, 5) is outside the square.
    QTest::newRow("repeating bitmap, lossless ARGB")
        << MovieFactory([] { return bitmapMovie(DefineBitsLossless, losslessBody(7, twoByTwo(), 1)); })
        << PixelChecks{{{5, 5}, red}, {{15, 5}, green}, {{5, 15}, blue}, {{15, 15}, white}, {{25, 35}, blue},
                       {{45, 5}, transparent}}
        << 0;

    QTest::newRow("clipped bitmap")
        << MovieFactory([] { return bitmapMovie(DefineBitsLossless, losslessBody(7, twoByTwo(), 1), 0x43); })
        << PixelChecks{{{5, 5}, red}, {{15, 15}, white}} << 0;

    // A bitmap of one colour, since smoothing between equal pixels changes nothing and the result
    // can still be compared exactly.
    QTest::newRow("smoothed bitmap")
        << MovieFactory([] { return bitmapMovie(DefineBitsLossless, losslessBody(7, filled(2, 2, green), 1), 0x40); })
        << PixelChecks{{{10, 10}, green}, {{30, 30}, green}} << 0;

    // One opaque, one half transparent and one empty pixel. The tolerance of 1 allows for rounding
    // in the half transparent one.
    QTest::newRow("lossless with alpha")
        << MovieFactory([] {
               QImage image = twoByTwo();
               image.setPixel(1, 1, qRgba(0, 0, 0, 0));
               image.setPixel(1, 0, qRgba(0, 255, 0, 128));
               return bitmapMovie(DefineBitsLossless2, losslessBody(7, image, 2));
           })
        << PixelChecks{{{5, 5}, red}, {{15, 5}, qRgba(0, 255, 0, 128)}, {{15, 15}, transparent}} << 1;

    QTest::newRow("colour-mapped lossless")
        << MovieFactory([] {
               // The indexes go row by row: 0, 1 is red, green above and 2, 1 is blue, green
               // below. Two pixels share an entry, so the colours must come from the table.
               return bitmapMovie(DefineBitsLossless,
                                  colorMappedBody(7, 2, 2, {Qt::red, Qt::green, Qt::blue}, {0, 1, 2, 1}, 1));
           })
        << PixelChecks{{{5, 5}, red}, {{15, 5}, green}, {{5, 15}, blue}, {{15, 15}, green}} << 0;

    QTest::newRow("colour-mapped lossless with alpha")
        << MovieFactory([] {
               return bitmapMovie(DefineBitsLossless2,
                                  colorMappedBody(7, 2, 2, {Qt::red, QColor(0, 0, 0, 0)}, {0, 1, 1, 0}, 2));
           })
        << PixelChecks{{{5, 5}, red}, {{15, 5}, transparent}, {{15, 15}, red}} << 0;

    // JPEG is lossy, so even a plain red picture may come back slightly off; hence the tolerance
    // here and in the other JPEG rows.
    QTest::newRow("JPEG")
        << MovieFactory([] { return bitmapMovie(DefineBitsJpeg2, jpegBody(7, jpegData(filled(8, 8, red)))); })
        << PixelChecks{{{5, 5}, red}, {{35, 35}, red}} << 6;

    QTest::newRow("JPEG with stray end and start markers")
        << MovieFactory([] {
               QByteArray tables;
               QByteArray image;
               splitJpeg(jpegData(filled(8, 8, blue)), &tables, &image);
               // Joining the two halves leaves an end marker followed by a start marker in the
               // middle of the data. A decoder that stopped at the first end marker would see
               // tables and no picture.
               return bitmapMovie(DefineBitsJpeg2, jpegBody(7, tables + image));
           })
        << PixelChecks{{{5, 5}, blue}} << 6;

    QTest::newRow("JPEG with alpha")
        << MovieFactory([] {
               // Alpha is 0 for columns 0 to 7 and 255 for the rest. At 2.5 frame pixels each, the
               // 16 columns fill the 40-pixel square, so x = 5 falls on column 2, transparent, and
               // x = 35 on column 14, opaque.
               QByteArray alpha(16 * 16, char(255));
               for (int y = 0; y < 16; ++y)
                   for (int x = 0; x < 8; ++x)
                       alpha[y * 16 + x] = 0;
               return bitmapMovie(DefineBitsJpeg3, jpegWithAlphaBody(7, filled(16, 16, green), alpha), 0x43,
                                  QByteArray(), 2.5);
           })
        << PixelChecks{{{5, 20}, transparent}, {{35, 20}, green}, {{35, 38}, green}} << 6;

    QTest::newRow("JPEG tables kept apart")
        << MovieFactory([] {
               QByteArray tables;
               QByteArray image;
               splitJpeg(jpegData(filled(8, 8, red)), &tables, &image);
               // The picture is stored without its tables, which come from the separate tag in
               // front; it cannot be decoded without them.
               return bitmapMovie(DefineBits, jpegBody(7, image), 0x42, tables);
           })
        << PixelChecks{{{5, 5}, red}, {{25, 25}, red}} << 6;

    QTest::newRow("line style")
        << MovieFactory([] {
               ShapeWriter shape(1);
               // Ten pixels wide around y = 50, the line covers y = 45 to 55. It ends at x = 90,
               // and even with a cap of half its width it stops at 95, so pixel 95 stays empty.
               const int line = shape.lineStyle(px(10), Qt::green);
               shape.setStyles(0, 0, line);
               shape.moveTo(px(10), px(50));
               shape.lineTo(px(90), px(50));
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{50, 50}, green}, {{50, 46}, green}, {{50, 40}, transparent}, {{95, 50}, transparent}} << 0;

    QTest::newRow("hairline")
        << MovieFactory([] {
               ShapeWriter shape(4);
               // A width of 0 must still draw a line one pixel wide.
               const int line = shape.lineStyle(0, Qt::blue);
               shape.setStyles(0, 0, line);
               // The extra 10 twips put the line at x = 10.5, the centre of pixel column 10, so
               // that it does not fall on the border between two columns.
               shape.moveTo(px(10) + 10, px(10));
               shape.lineTo(px(10) + 10, px(90));
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{10, 50}, blue}, {{12, 50}, transparent}} << 0;

    QTest::newRow("curved edges")
        << MovieFactory([] {
               ShapeWriter shape(1);
               const int fill = shape.solidFill(Qt::red);
               shape.setStyles(0, fill, 0);
               // Each curve passes its control point at a distance: the first has its middle at
               // (72.5, 72.5). (70, 70) is inside it but outside straight lines between the end
               // points, and (76, 76) is outside it but inside the square of control points, so
               // both mistakes would show.
               shape.moveTo(px(80), px(50));
               shape.curveTo(px(80), px(80), px(50), px(80));
               shape.curveTo(px(20), px(80), px(20), px(50));
               shape.curveTo(px(20), px(20), px(50), px(20));
               shape.curveTo(px(80), px(20), px(80), px(50));
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{50, 50}, red}, {{70, 70}, red}, {{76, 76}, transparent}, {{23, 23}, transparent}} << 0;

    QTest::newRow("fills on both sides of shared edges, edges out of order")
        << MovieFactory([] {
               ShapeWriter shape(1);
               const int left = shape.solidFill(Qt::red);
               const int right = shape.solidFill(Qt::blue);
               // Bottom edges first, then the shared edge, then the top edges, each run
               // starting with a move: only joining by end points closes the outlines.
               shape.setStyles(left, 0, 0);
               shape.moveTo(px(10), px(50));
               shape.lineTo(px(50), px(50));
               shape.setStyles(right, 0, 0);
               shape.lineTo(px(90), px(50));
               // One edge bounds both squares. Walking down it, blue lies on the side of the first
               // fill and red on that of the second, so it has to be used in both outlines.
               shape.setStyles(right, left, 0);
               shape.moveTo(px(50), px(10));
               shape.lineTo(px(50), px(50));
               shape.setStyles(0, left, 0);
               shape.moveTo(px(10), px(50));
               shape.lineTo(px(10), px(10));
               shape.lineTo(px(50), px(10));
               shape.setStyles(0, right, 0);
               shape.lineTo(px(90), px(10));
               shape.lineTo(px(90), px(50));
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{30, 30}, red}, {{70, 30}, blue}, {{12, 48}, red}, {{88, 12}, blue}, {{50, 70}, transparent}}
        << 0;

    // The outer outline runs from 10 to 90 and the inner from 30 to 70, leaving a ring 20 pixels
    // wide. Both use the same fill, and the area within the inner one must stay empty.
    QTest::newRow("outline with a hole")
        << MovieFactory([] {
               ShapeWriter shape(2);
               const int fill = shape.solidFill(Qt::green);
               shape.rectangle(px(10), px(10), px(80), px(80), fill);
               shape.setStyles(fill, 0, -1);
               shape.moveTo(px(30), px(30));
               shape.lineTo(px(30), px(70));
               shape.lineTo(px(70), px(70));
               shape.lineTo(px(70), px(30));
               shape.lineTo(px(30), px(30));
               return singleShapeMovie(shape);
           })
        << PixelChecks{{{20, 20}, green}, {{50, 50}, transparent}, {{80, 50}, green}} << 0;
}

void TestFlashToQImage::renderedPixels()
{
    QFETCH(MovieFactory, movie);
    QFETCH(PixelChecks, checks);
    QFETCH(int, tolerance);
    const QVector<QImage> frames = renderAll(movie());
    QCOMPARE(frames.size(), 1);
    const QImage& image = frames.first();
    for (const PixelCheck& check : checks) {
        // QImage::pixel() must not be called for a point outside the image, so such a point is
        // passed over.
        if (!image.rect().contains(check.point))
            continue;
        const QRgb actual = image.pixel(check.point);
        // Stops at the first point that differs and prints both colours channel by channel.
        QVERIFY2(isNear(actual, check.expected, tolerance),
                 qPrintable(QStringLiteral("at (%1, %2): %3, expected %4")
                                .arg(check.point.x())
                                .arg(check.point.y())
                                .arg(describe(actual), describe(check.expected))));
    }
}

void TestFlashToQImage::objectsMoveAndDisappear()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 20, 20));
    movie.place(Place::character(1, 1));
    movie.showFrame();
    // Moves the object at depth 1 without naming a character, so the red square stays and now
    // covers x = 50 to 69.
    movie.place(Place::moveTo(1, pixelsOffset(50, 0)));
    movie.showFrame();
    movie.remove(1);
    movie.showFrame();
    FlashToQImage converter;
    converter.load(writeMovie(movie.uncompressed()));
    QCOMPARE(converter.frameCount(), 3);

    // Frames in order, then backwards: the same pictures.
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 3; ++step) {
            // The first round asks for frames 0, 1, 2 and the second for 2, 1, 0. Going back must
            // not keep anything from later frames, such as the removal in frame 2.
            const int index = round == 0 ? step : 2 - step;
            const QImage frame = converter.frame(index);
            QCOMPARE(frame.pixel(10, 10), index == 0 ? red : transparent);
            QCOMPARE(frame.pixel(60, 10), index == 1 ? red : transparent);
        }
    }
}

void TestFlashToQImage::firstVersionTagsPlaceAndRemove()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::blue, 0, 0, 10, 10));
    // Depth 3, character 1. The older tags have their own layout, and the matching remove names
    // the character as well as the depth.
    movie.placeObject1(3, 1, pixelsOffset(30, 30));
    movie.showFrame();
    movie.removeObject1(3, 1);
    movie.showFrame();
    const QVector<QImage> frames = renderAll(movie.uncompressed());
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).pixel(35, 35), blue);
    QCOMPARE(frames.at(1).pixel(35, 35), transparent);
}

void TestFlashToQImage::colourTransformChangesColours()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(3, Qt::red, 0, 0, 50, 50));
    Place place = Place::character(1, 1);
    place.hasColorTransform = true;
    // Factors are in 256ths, for red, green, blue and alpha. Red becomes 0, blue 0 + 255, and
    // alpha 255 * 128 / 256, or 127.5, so the result may be one off the expected 128.
    place.colorTransform.multiply = {0, 256, 256, 128};
    place.colorTransform.add = {0, 0, 255, 0};
    movie.place(place);
    movie.showFrame();
    const QImage frame = renderAll(movie.uncompressed()).first();
    QVERIFY2(isNear(frame.pixel(25, 25), qRgba(0, 0, 255, 128), 1), qPrintable(describe(frame.pixel(25, 25))));
}

void TestFlashToQImage::clipDepthMasksObjectsAbove()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::black, 0, 0, 50, 100)); // mask: left half
    movie.shape(2, rectangleShape(1, Qt::red, 0, 0, 100, 50));
    movie.shape(3, rectangleShape(1, Qt::green, 0, 60, 100, 40));
    Place mask = Place::character(1, 1);
    // The shape at depth 1 masks the depths above it up to and including 2. Red at depth 2 is
    // therefore cut to the left half, while green at depth 3 shows on both sides.
    mask.clipDepth = 2;
    movie.place(mask);
    movie.place(Place::character(2, 2));
    movie.place(Place::character(3, 3)); // above the masked depths
    movie.showFrame();
    const QImage frame = renderAll(movie.uncompressed()).first();
    QCOMPARE(frame.pixel(25, 25), red);
    QCOMPARE(frame.pixel(75, 25), transparent);
    QCOMPARE(frame.pixel(25, 55), transparent); // the mask itself is not drawn
    QCOMPARE(frame.pixel(25, 80), green);
    QCOMPARE(frame.pixel(75, 80), green);
}

void TestFlashToQImage::hiddenObjectsAreNotDrawn()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 50, 50));
    Place place = Place::character(1, 1);
    place.visible = 0;
    // The visible flag is carried only by the third version of the place tag, hence the 3 here and
    // below.
    movie.place(place, 3);
    movie.showFrame();
    // Names no character: with move set, this changes the object already at depth 1, and nothing
    // but its visibility.
    Place show;
    show.depth = 1;
    show.move = true;
    show.visible = 1;
    movie.place(show, 3);
    movie.showFrame();
    const QVector<QImage> frames = renderAll(movie.uncompressed());
    QCOMPARE(frames.at(0).pixel(25, 25), transparent);
    QCOMPARE(frames.at(1).pixel(25, 25), red);
}

void TestFlashToQImage::spritesPlayTheirOwnTimeline()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 20, 20));
    movie.shape(2, rectangleShape(1, Qt::green, 0, 0, 20, 20));
    TagList blink; // red, then green in the same place
    blink.place(Place::character(1, 1));
    blink.showFrame();
    // Move together with a character replaces the object at depth 1; without a matrix the new one
    // takes over the old one's position.
    Place swap = Place::character(1, 2);
    swap.move = true;
    swap.hasMatrix = false;
    blink.place(swap);
    blink.showFrame();
    movie.sprite(10, 2, blink);
    TagList holder; // one frame holding the blinking sprite, moved by 50 pixels down
    holder.place(Place::character(1, 10, pixelsOffset(0, 50)));
    holder.showFrame();
    movie.sprite(11, 1, holder);

    movie.place(Place::character(1, 10));
    movie.showFrame();
    movie.place(Place::character(2, 10, pixelsOffset(50, 0))); // starts at its first frame
    // The holder has a single frame, yet the sprite within it must go on playing. Placing it
    // afresh for every frame of the movie would leave it red for good.
    movie.place(Place::character(3, 11));
    movie.showFrame();
    movie.showFrame();
    const QVector<QImage> frames = renderAll(movie.uncompressed());
    QCOMPARE(frames.size(), 3);
    // Rows are frames; columns are the points (10, 10), (60, 10) and (10, 60), one for each placed
    // sprite. The first starts in frame 0 and has looped back to red by frame 2. The other two
    // start in frame 1 and are one step behind it.
    const QVector<QVector<QRgb>> expected = {
        {red, transparent, transparent},
        {green, red, red},
        {red, green, green},
    };
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(frames.at(i).pixel(10, 10), expected[i][0]);
        QCOMPARE(frames.at(i).pixel(60, 10), expected[i][1]);
        QCOMPARE(frames.at(i).pixel(10, 60), expected[i][2]);
    }
}

void TestFlashToQImage::paintFrameDrawsIntoAnyPainter()
{
    MovieWriter movie;
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 10, 10));
    movie.place(Place::character(1, 1));
    movie.showFrame();
    FlashToQImage converter;
    converter.load(writeMovie(movie.uncompressed()));
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // With the shift set before the scaling, the frame's origin lands on (100, 100) and its
    // 10-pixel square covers 100 to 119. (125, 110) is within the frame but outside the square, so
    // it shows that the frame leaves the painter's background alone.
    painter.translate(100, 100);
    painter.scale(2, 2);
    converter.paintFrame(&painter, 0);
    painter.end();
    QCOMPARE(canvas.pixel(110, 110), red);
    QCOMPARE(canvas.pixel(125, 110), white);
    QCOMPARE(canvas.pixel(10, 10), white);
}

void TestFlashToQImage::unknownAndDamagedTagsAreSkipped()
{
    MovieWriter movie;
    // None of the tags up to the good shape may make load() fail: unsupported kinds are passed
    // over by their length, and damaged definitions are dropped one by one.
    movie.tag(DoAction, QByteArray("\x96\x02\x00\x08\x00\x1c\x00", 7));
    movie.tag(11, QByteArray(30, '\x55'));           // text
    movie.tag(46, QByteArray(20, '\x7f'));           // morph shape
    movie.tag(14, QByteArray(10, '\x01'));           // sound
    movie.tag(7, QByteArray(12, '\x02'));            // button
    movie.tag(DefineShape, QByteArray("\x02\x00\xff", 3)); // shape cut short
    movie.tag(DefineBitsLossless, QByteArray("\x03\x00\x05\x10\x00\x10\x00garbage", 14));
    movie.tag(DefineShape3, QByteArray(2, '\0'), true);
    movie.shape(1, rectangleShape(1, Qt::red, 0, 0, 10, 10));
    movie.place(Place::character(1, 2)); // the damaged shape is not drawn
    // The one usable shape lies between two placements that cannot be drawn, so a failure at depth
    // 1 must not end the painting of the frame.
    movie.place(Place::character(2, 1));
    movie.place(Place::character(3, 99)); // never defined
    movie.showFrame();
    const QVector<QImage> frames = renderAll(movie.uncompressed());
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).pixel(5, 5), red);
    QCOMPARE(frames.at(0).pixel(50, 50), transparent);
}

// Damaged copies of test movies must load or fail with a movie error, never crash or
// hang; frames of those that load must render at the movie's size.
void TestFlashToQImage::mutatedMoviesFailCleanly()
{
    QVector<QByteArray> seeds;
    {
        // Brings many features into one movie, so that a random change is likely to hit something
        // of interest: a gradient, a line, a curve, a bitmap, a sprite with its own frames, a
        // mask, a move and a removal.
        MovieWriter movie;
        movie.shape(1, rectangleShape(4, Qt::red, 0, 0, 20, 20));
        ShapeWriter gradient(3);
        const int fill = gradient.radialGradient(QTransform::fromScale(0.05, 0.05), {{0, Qt::white}, {255, Qt::blue}});
        const int line = gradient.lineStyle(40, Qt::black);
        gradient.rectangle(0, 0, px(40), px(40), fill, line);
        gradient.curveTo(px(60), px(0), px(40), px(40));
        movie.shape(2, gradient);
        movie.tag(DefineBitsLossless2, losslessBody(3, twoByTwo(), 2));
        ShapeWriter bitmap(2);
        bitmap.rectangle(0, 0, px(30), px(30), bitmap.bitmapFill(0x40, 3, QTransform::fromScale(px(5), px(5))));
        movie.shape(4, bitmap);
        TagList inner;
        inner.place(Place::character(1, 1));
        inner.showFrame();
        inner.place(Place::moveTo(1, pixelsOffset(5, 5)));
        inner.showFrame();
        movie.sprite(5, 2, inner);
        Place mask = Place::character(1, 2);
        mask.clipDepth = 3;
        movie.place(mask);
        movie.place(Place::character(2, 4));
        movie.place(Place::character(4, 5, pixelsOffset(30, 30)));
        movie.showFrame();
        movie.remove(2);
        movie.place(Place::moveTo(4, pixelsOffset(40, 40)));
        movie.showFrame();
        seeds.append(movie.uncompressed());
    }
    // The alpha data holds 16 bytes, one for each pixel of the 4 x 4 picture.
    seeds.append(bitmapMovie(DefineBitsJpeg3, jpegWithAlphaBody(7, filled(4, 4, green), QByteArray(16, 'x'))));

    const SilencedMessages silence; // damaged JPEG data makes the image codec complain
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        // Even rounds start from the first movie, odd ones from the second.
        QByteArray data = seeds.at(round % seeds.size());
        const int kind = random.bounded(4);
        if (kind == 0) {
            // Keeps anything from nothing up to all but the last byte.
            data.truncate(random.bounded(data.size()));
        } else {
            // Overwrites one to eight bytes from offset 8 on. The signature, version and stated
            // length stay as they are, so the damage reaches the code behind the header checks.
            const int changes = 1 + random.bounded(8);
            for (int i = 0; i < changes; ++i)
                data[random.bounded(8, data.size())] = char(random.bounded(256));
        }
        // Packs the movie after it has been damaged, so the zlib stream itself is valid.
        // Overwriting has not changed the size, and the stated length, kept by mid(3, 5), still
        // fits.
        if (kind == 3)
            data = "CWS" + data.mid(3, 5) + zlibCompress(data.mid(8));

        FlashToQImage converter;
        // Set before load(), and anew for each round, as each round has its own converter.
        converter.setDeadline(QDeadlineTimer(5000));
        try {
            converter.load(writeMovie(data, QStringLiteral("mutated.swf")));
        } catch (const Error& error) {
            // Code 40 is the one for a bad movie. Code 22 would mean that the file could not be
            // read, which damage to its contents must not cause.
            QVERIFY2(error.code == 40, qPrintable(error.message));
            continue;
        }
        ++loaded;
        // Four frames are enough here, and they limit the work when a movie has many.
        for (int i = 0; i < qMin(converter.frameCount(), 4); ++i) {
            const QImage frame = converter.frame(i);
            // A null frame is allowed because a changed frame rectangle can leave the movie
            // without width or height.
            QVERIFY(frame.isNull() || frame.size() == converter.size());
        }
    }
    // If each of the 300 movies were refused, the rendering checks above would pass without having
    // run.
    QVERIFY(loaded > 0);
}

QTEST_GUILESS_MAIN(TestFlashToQImage)
#include "tst_flashtoqimage.moc"
