// The band-wise PNG encoder: every pixel comes back, whatever the bands and threads, and
// a file missing rows, or refused by its sink, is not finished.
#include "imagelib/codecs/PngBandEncoder.h"
#include "settings/core/Error.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

namespace {

// Noise over smooth gradients, with every kind of alpha.
QImage sampleImage(const QSize& size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = (x + y) % 5 == 0 ? random.generate() : qRgba(x % 256, y % 256, (x * y) % 256, (x + 3 * y) % 256);
    }
    return image;
}

// A packed sheet in small: sprites of flat colour, of smooth gradients and of noise (with
// any alpha) on a transparent background, and rows that are transparent throughout.
QImage sheetImage(const QSize& size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int top = 3; top + 20 < size.height(); top += 29) {
        for (int left = 1, kind = 0; left + 16 < size.width(); left += 23, kind = (kind + 1) % 3) {
            const QRgb flat = random.generate() | 0xff000000u;
            for (int y = top; y < top + 20; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = left; x < left + 16; ++x)
                    line[x] = kind == 0 ? flat : kind == 1 ? qRgba(x * 3 % 256, y * 5 % 256, 90, 255) : random.generate();
            }
        }
    }
    return image;
}

QImage decoded(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    QImageReader reader(&buffer, "png");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The encoder's file for image, in bands of bandRows rows.
QByteArray encoded(const QImage& image, int bandRows, int* pieces = nullptr)
{
    QByteArray file;
    PngBandEncoder encoder(image.size(), image.dotsPerMeterX(), image.dotsPerMeterY(), [&](const QByteArray& bytes) {
        file += bytes;
        if (pieces)
            ++*pieces;
        return true;
    });
    const bool complete = encoder.write([&image](int top, int count) { return image.copy(0, top, image.width(), count); }, bandRows);
    return complete ? file : QByteArray();
}

} // namespace

class TestPngBandEncoder : public QObject
{
    Q_OBJECT

private slots:
    void pixelsSurviveAnyBands_data();
    void pixelsSurviveAnyBands();
    void fileDoesNotDependOnThreads();
    void missingRowsGiveNoFile();
    void refusingSinkStopsEncoding();
    void sourceErrorReachesTheCaller();
};

void TestPngBandEncoder::pixelsSurviveAnyBands_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<int>("bandRows");
    const auto sample = [](const QSize& size) { return sampleImage(size, quint32(size.width() * 7919 + size.height())); };
    QTest::newRow("one pixel") << sample(QSize(1, 1)) << 1;
    QTest::newRow("narrow and tall, one-row bands") << sample(QSize(3, 200)) << 1;
    QTest::newRow("narrow, bands shorter than the window") << sample(QSize(5, 3000)) << 70;
    QTest::newRow("wide and short") << sample(QSize(1000, 5)) << 2;
    QTest::newRow("odd size, uneven last band") << sample(QSize(257, 131)) << 64;
    QTest::newRow("one band") << sample(QSize(300, 40)) << 40;
    QTest::newRow("bands taller than the image") << sample(QSize(30, 20)) << 500;
    QTest::newRow("automatic bands") << sample(QSize(611, 700)) << 0;
    QTest::newRow("sheet: transparent, flat, smooth and noisy") << sheetImage(QSize(500, 300), 5) << 0;
    QTest::newRow("sheet, small bands") << sheetImage(QSize(333, 211), 6) << 7;
}

void TestPngBandEncoder::pixelsSurviveAnyBands()
{
    QFETCH(QImage, source);
    QFETCH(int, bandRows);
    const QSize size = source.size();
    QImage image = source;
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    int pieces = 0;
    const QByteArray file = encoded(image, bandRows, &pieces);
    QVERIFY(pieces >= 1);
    const QImage back = decoded(file);
    QCOMPARE(back.size(), size);
    QVERIFY(back == image); // every channel of every pixel, transparent ones included
    QCOMPARE(back.dotsPerMeterX(), 2835);
    QCOMPARE(decoded(PngBandEncoder::encode(image)), back);
}

// Bands are compressed in whatever order the threads take them; the pieces must still
// land in order, each primed with the one before it.
void TestPngBandEncoder::fileDoesNotDependOnThreads()
{
    const QImage image = sampleImage(QSize(200, 900), 11);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const QByteArray alone = encoded(image, 7);
    pool->setMaxThreadCount(std::max(threads, 4));
    const QByteArray together = encoded(image, 7);
    pool->setMaxThreadCount(threads);
    QVERIFY(!alone.isEmpty());
    QVERIFY(alone == together);
    QVERIFY(decoded(alone) == image);
}

void TestPngBandEncoder::missingRowsGiveNoFile()
{
    const QImage image = sampleImage(QSize(20, 10), 5);
    QByteArray file;
    const auto collect = [&file](const QByteArray& bytes) {
        file += bytes;
        return true;
    };
    const auto shortOf = [&image](int missingFrom) {
        return [&image, missingFrom](int top, int count) {
            return top + count > missingFrom ? QImage() : image.copy(0, top, image.width(), count);
        };
    };
    QVERIFY(!PngBandEncoder(image.size(), 0, 0, collect).write(shortOf(9), 3));
    QVERIFY(!file.contains("IEND"));
    QVERIFY(!PngBandEncoder(image.size(), 0, 0, collect).write(shortOf(2), 3));
    QVERIFY(!file.contains("IEND"));
    const QImage narrower = sampleImage(QSize(19, 10), 5);
    QVERIFY(!PngBandEncoder(image.size(), 0, 0, collect).write([&narrower](int top, int count) {
        return narrower.copy(0, top, narrower.width(), count);
    }));
    QVERIFY(!file.contains("IEND"));
    QVERIFY(PngBandEncoder::encode(QImage()).isEmpty());
}

// A sink that fails (a full disk) ends the encoding: no further bands are fetched once
// the ones under way are done, and no file end is written.
void TestPngBandEncoder::refusingSinkStopsEncoding()
{
    const QImage image = sampleImage(QSize(16, 4000), 3);
    QByteArray file;
    int accepted = 0;
    PngBandEncoder encoder(image.size(), 0, 0, [&](const QByteArray& bytes) {
        file += bytes;
        return ++accepted < 3;
    });
    std::atomic<int> fetched{0};
    QVERIFY(!encoder.write([&](int top, int count) {
        ++fetched;
        return image.copy(0, top, image.width(), count);
    }, 1));
    QCOMPARE(accepted, 3);
    QVERIFY(!file.contains("IEND"));
    QVERIFY2(fetched < 1000, qPrintable(QString::number(fetched)));
}

// The sheet's rows come from the image cache, which throws when a swapped-out image cannot
// be read back: the error reaches the caller as it was thrown, on the caller's thread.
void TestPngBandEncoder::sourceErrorReachesTheCaller()
{
    const QImage image = sampleImage(QSize(64, 600), 4);
    QByteArray file;
    PngBandEncoder encoder(image.size(), 0, 0, [&file](const QByteArray& bytes) {
        file += bytes;
        return true;
    });
    const auto failingBelow = [&image](int top, int count) {
        if (top + count > 300)
            throw Error(54, QStringLiteral("swap file unreadable"));
        return image.copy(0, top, image.width(), count);
    };
    try {
        encoder.write(failingBelow, 10);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.code, 54);
        QCOMPARE(error.message, QStringLiteral("swap file unreadable"));
    }
    QVERIFY(!file.contains("IEND"));
}

QTEST_GUILESS_MAIN(TestPngBandEncoder)
#include "tst_pngbandencoder.moc"
