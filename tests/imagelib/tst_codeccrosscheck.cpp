// Cross-checks the readers and writers against files written and decoded by ImageMagick.
#include "imagelib/ImageLoader.h"
#include "imagelib/codecs/PpmCodec.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace QtUniversalImageLoader;

// Uses ImageMagick's convert as an independent judge of ImageLoader in both directions. For
// reading, convert turns a generated source image into a file, and ImageLoader's result is
// compared with convert's own decoding of that file. For writing, ImageLoader saves the source
// image and convert's decoding must equal it exactly. initTestCase has to run first, because it
// finds convert and stores the source files in the temporary directory that the tests share;
// without ImageMagick everything is skipped.
class TestCodecCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsFilesWrittenByImageMagick_data();
    void readsFilesWrittenByImageMagick();
    void writesFilesImageMagickReads_data();
    void writesFilesImageMagickReads();

private:
    // The data tables carry these values as int, and the tests cast them back to Source.
    enum Source { Opaque, Translucent };

    static QImage sourceImage(Source source);
    QString sourceFile(Source source) const;
    bool runConvert(const QStringList& arguments, QByteArray* output = nullptr) const;
    // ImageMagick's decoding of the file's first image as an ARGB32 image, or a null image.
    QImage decodedByImageMagick(const QString& fileName, const QSize& size) const;
    static int largestDifference(const QImage& a, const QImage& b);

    QString m_convert;
    // Holds the source files and every converted or saved file; QTemporaryDir deletes them all
    // when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestCodecCrossCheck::initTestCase()
{
    m_convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    QByteArray version;
    // Finding a program named convert is not enough, since Windows has a file system tool of that
    // name, so the version text must name ImageMagick. The empty check comes first so that no
    // process is started without a program.
    if (m_convert.isEmpty() || !runConvert({QStringLiteral("-version")}, &version)
        || !version.contains("Version: ImageMagick"))
        QSKIP("ImageMagick's convert is not installed");
    // PNG is lossless, so convert starts from exactly the pixels that sourceImage returns. A
    // failure here keeps the test functions from running.
    QVERIFY(sourceImage(Opaque).save(sourceFile(Opaque)));
    QVERIFY(sourceImage(Translucent).save(sourceFile(Translucent)));
}

void TestCodecCrossCheck::cleanupTestCase()
{
    ImageLoader::instance(true);
}

QImage TestCodecCrossCheck::sourceImage(Source source)
{
    // At 13 pixels a 24-bit row takes 39 bytes, not a multiple of 4, so mistakes in row padding
    // show up. The unequal sides reveal a swapped width and height.
    QImage image(13, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Each channel follows its own formula, so swapped channels or flipped rows change the
            // picture. At x = 2, y = 3 the colour is 107, 166, 177.
            const int r = (x * 37 + y * 11) % 256;
            const int g = (y * 53 + 7) % 256;
            const int b = (x * y * 29 + 3) % 256;
            if (source == Opaque) {
                image.setPixel(x, y, qRgb(r, g, b));
                continue;
            }
            // Translucent pixels get colours a Photoshop reader can un-blend from white
            // without leaving 0-255, so that every reader agrees on them.
            const int a = (x + y) % 4 == 0 ? 0 : (x + y) % 4 == 1 ? 255 : 96 + y * 20;
            // Un-blending from white subtracts 255 - a, so a smaller channel value would turn
            // negative. At x = 2, y = 0 alpha is 96 and the floor is 159, which raises red from 74
            // to 159.
            const auto lift = [a](int c) { return a == 255 ? c : qMax(c, 255 - a); };
            // Fully transparent pixels are all zero, because their colour is invisible and
            // programs may not preserve it.
            image.setPixel(x, y, a == 0 ? qRgba(0, 0, 0, 0) : qRgba(lift(r), lift(g), lift(b), a));
        }
    }
    return image;
}

QString TestCodecCrossCheck::sourceFile(Source source) const
{
    return m_dir.filePath(source == Opaque ? QStringLiteral("opaque.png") : QStringLiteral("translucent.png"));
}

bool TestCodecCrossCheck::runConvert(const QStringList& arguments, QByteArray* output) const
{
    QProcess process;
    process.start(m_convert, arguments);
    // waitForFinished also returns false if the program could not be started or takes longer than
    // 30 seconds. The exit status and code mean something only once the process has finished, so
    // they are tested after it.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "convert" << arguments << process.readAllStandardError();
        return false;
    }
    // The output is filled only on success; after a failure the caller's array is left as it was.
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Asks convert for raw RGBA bytes on standard output. Such data has no header, so the caller
// supplies the size, and the byte count is the only check on it: 13 x 7 pixels must give 364
// bytes.
QImage TestCodecCrossCheck::decodedByImageMagick(const QString& fileName, const QSize& size) const
{
    QByteArray rgba;
    // ImageMagick keeps a TGA's rows in file order and notes the origin; -auto-orient applies it.
    if (!runConvert({fileName + QStringLiteral("[0]"), QStringLiteral("-auto-orient"), QStringLiteral("-depth"),
                     QStringLiteral("8"), QStringLiteral("rgba:-")},
                    &rgba)
        || rgba.size() != size.width() * size.height() * 4)
        return QImage();
    // This QImage only wraps the memory of rgba, which dies with this call. The conversion to
    // another format below makes a copy that owns its pixels, so returning the wrapper itself
    // would leave a dangling pointer.
    const QImage image(reinterpret_cast<const uchar*>(rgba.constData()), size.width(), size.height(),
                       QImage::Format_RGBA8888);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Returns the largest absolute difference in any channel of any pixel: (10, 20, 30, 255) against
// (12, 20, 27, 255) gives 3. The loops follow the size of a, so b must be at least as large.
int TestCodecCrossCheck::largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = qMax(largest, qAbs(d));
        }
    }
    return largest;
}

void TestCodecCrossCheck::readsFilesWrittenByImageMagick_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("options");
    // The largest channel difference allowed between the two decodings of the same file. Losses
    // made while writing, such as a reduced palette, affect both sides alike, so even those rows
    // can demand 0.
    QTest::addColumn<int>("tolerance");
    QTest::newRow("TGA RLE, bottom-left, 32 bits") << int(Translucent) << "rle.tga" << QStringList{"-compress", "RLE"} << 0;
    QTest::newRow("TGA top-left, 24 bits")
        << int(Opaque) << "topleft.tga" << QStringList{"-orient", "TopLeft", "-alpha", "off"} << 0;
    QTest::newRow("TGA colour-mapped") << int(Opaque) << "palette.tga" << QStringList{"-type", "Palette"} << 0;
    QTest::newRow("TGA colour-mapped RLE")
        << int(Opaque) << "palette-rle.tga" << QStringList{"-type", "Palette", "-compress", "RLE"} << 0;
    QTest::newRow("TGA grey RLE")
        << int(Opaque) << "grey.tga" << QStringList{"-type", "Grayscale", "-compress", "RLE"} << 0;
    QTest::newRow("TIFF 8 bits with alpha")
        << int(Translucent) << "rgba8.tiff" << QStringList{"-depth", "8", "-compress", "None"} << 0;
    QTest::newRow("TIFF 8 bits LZW") << int(Opaque) << "lzw.tif" << QStringList{"-depth", "8", "-compress", "LZW"} << 0;
    QTest::newRow("TIFF 16 bits") << int(Opaque) << "rgb16.tiff" << QStringList{"-depth", "16"} << 0;
    QTest::newRow("TIFF float with alpha")
        << int(Translucent) << "float.tiff" << QStringList{"-define", "quantum:format=floating-point", "-depth", "32"}
        << 0;
    QTest::newRow("TIFF separate planes") << int(Translucent) << "planes.tiff" << QStringList{"-interlace", "Plane"} << 0;
    QTest::newRow("PPM P6") << int(Opaque) << "binary.ppm" << QStringList{} << 0;
    QTest::newRow("PPM P3") << int(Opaque) << "ascii.ppm" << QStringList{"-compress", "None"} << 0;
    QTest::newRow("PSD PackBits") << int(Translucent) << "packbits.psd" << QStringList{} << 0;
    QTest::newRow("PSD raw") << int(Translucent) << "raw.psd" << QStringList{"-compress", "None"} << 0;
    QTest::newRow("PSD opaque") << int(Opaque) << "opaque.psd" << QStringList{"-alpha", "off"} << 0;
    QTest::newRow("GIF") << int(Opaque) << "image.gif" << QStringList{} << 0;
    QTest::newRow("BMP") << int(Opaque) << "image.bmp" << QStringList{} << 0;
    // JPEG decoders may round the inverse transform and the colour conversion differently, hence
    // the tolerance of 2.
    QTest::newRow("JPG") << int(Opaque) << "image.jpg" << QStringList{"-quality", "90"} << 2;
    // PNG is read by libpng through our own reader; every colour type must come out as
    // ImageMagick reads it.
    QTest::newRow("PNG 8 bits with alpha") << int(Translucent) << "rgba.png" << QStringList{"-define", "png:format=png32"} << 0;
    QTest::newRow("PNG 8 bits opaque") << int(Opaque) << "rgb.png" << QStringList{"-define", "png:color-type=2"} << 0;
    QTest::newRow("PNG 16 bits with alpha") << int(Translucent) << "rgba16.png" << QStringList{"-define", "png:format=png64"} << 0;
    QTest::newRow("PNG palette") << int(Opaque) << "palette.png" << QStringList{"-define", "png:format=png8"} << 0;
    QTest::newRow("PNG palette with transparency") << int(Translucent) << "palette-alpha.png" << QStringList{"-define", "png:format=png8"} << 0;
    QTest::newRow("PNG grey") << int(Opaque) << "grey.png" << QStringList{"-colorspace", "Gray", "-define", "png:color-type=0"} << 0;
    // Two bits give four grey levels, which widen to 0, 85, 170 and 255 in 8 bits.
    QTest::newRow("PNG grey 2 bits") << int(Opaque) << "grey2.png" << QStringList{"-colorspace", "Gray", "-depth", "2", "-define", "png:bit-depth=2", "-define", "png:color-type=0"} << 0;
    QTest::newRow("PNG grey with alpha") << int(Translucent) << "grey-alpha.png" << QStringList{"-colorspace", "Gray", "-define", "png:color-type=4"} << 0;
    QTest::newRow("PNG interlaced") << int(Translucent) << "interlaced.png" << QStringList{"-interlace", "PNG"} << 0;
}

void TestCodecCrossCheck::readsFilesWrittenByImageMagick()
{
    QFETCH(int, source);
    QFETCH(QString, fileName);
    QFETCH(QStringList, options);
    QFETCH(int, tolerance);
    const QString path = m_dir.filePath(fileName);
    // convert takes its arguments in order: input, the options applied to it, then the output,
    // whose suffix selects the format.
    QVERIFY(runConvert(QStringList{sourceFile(Source(source))} + options + QStringList{path}));

    const QImage loaded = ImageLoader::instance()->load(path);
    QVERIFY(!loaded.isNull());
    // The reference is read with the loaded size, so a wrong pixel count already gives a null
    // reference. Swapped sides, 7 x 13, would still match the 364 bytes, and the size comparison
    // below catches them.
    const QImage reference = decodedByImageMagick(path, loaded.size());
    QVERIFY(!reference.isNull());
    QCOMPARE(loaded.size(), sourceImage(Source(source)).size());
    const int difference = largestDifference(loaded.convertToFormat(QImage::Format_ARGB32), reference);
    QVERIFY2(difference <= tolerance, qPrintable(QStringLiteral("differs by %1").arg(difference)));
}

void TestCodecCrossCheck::writesFilesImageMagickReads_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("format");
    // An invalid QVariant means that the row passes no format option to save.
    QTest::addColumn<QVariant>("ppmFlavour");
    QTest::newRow("TGA 32 bits") << int(Translucent) << "tga" << QVariant();
    QTest::newRow("TGA 24 bits") << int(Opaque) << "tga" << QVariant();
    QTest::newRow("TIFF float with alpha") << int(Translucent) << "tiff" << QVariant();
    QTest::newRow("TIFF float") << int(Opaque) << "tif" << QVariant();
    QTest::newRow("PPM P6") << int(Opaque) << "ppm" << QVariant::fromValue(UniversalImageLoader::PPM_Binary);
    QTest::newRow("PPM P3") << int(Opaque) << "ppm" << QVariant::fromValue(UniversalImageLoader::PPM_Ascii);
}

void TestCodecCrossCheck::writesFilesImageMagickReads()
{
    QFETCH(int, source);
    QFETCH(QString, format);
    QFETCH(QVariant, ppmFlavour);
    const QImage image = sourceImage(Source(source));
    // Rows with the same suffix share a file name, so a later row overwrites the file of an
    // earlier one.
    const QString path = m_dir.filePath(QStringLiteral("written.") + format);
    ImageLoaderOptions options;
    if (ppmFlavour.isValid())
        options.insert(QStringLiteral("format"), ppmFlavour);
    QVERIFY(ImageLoader::instance()->save(path, format, image, options));
    // No tolerance applies here, not even to the float TIFF rows. A failed decoding gives a null
    // image, which differs from the source and so fails as well.
    QCOMPARE(decodedByImageMagick(path, image.size()), image);
}

QTEST_GUILESS_MAIN(TestCodecCrossCheck)
#include "tst_codeccrosscheck.moc"
