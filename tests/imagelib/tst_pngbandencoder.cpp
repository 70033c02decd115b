// The band-wise PNG encoder: every pixel comes back, whatever the bands, and a file
// missing rows is not produced.
#include "imagelib/codecs/PngBandEncoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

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

QImage decoded(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    QImageReader reader(&buffer, "png");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestPngBandEncoder : public QObject
{
    Q_OBJECT

private slots:
    void pixelsSurviveAnyBands_data();
    void pixelsSurviveAnyBands();
    void missingRowsGiveNoFile();
};

void TestPngBandEncoder::pixelsSurviveAnyBands_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bandRows");
    QTest::newRow("one pixel") << QSize(1, 1) << 1;
    QTest::newRow("narrow and tall, one-row bands") << QSize(3, 200) << 1;
    QTest::newRow("narrow, bands shorter than the window") << QSize(5, 3000) << 70;
    QTest::newRow("wide and short") << QSize(1000, 5) << 2;
    QTest::newRow("odd size, uneven last band") << QSize(257, 131) << 64;
    QTest::newRow("one band") << QSize(300, 40) << 40;
}

void TestPngBandEncoder::pixelsSurviveAnyBands()
{
    QFETCH(QSize, size);
    QFETCH(int, bandRows);
    QImage image = sampleImage(size, quint32(size.width() * 7919 + size.height()));
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QByteArray file;
    int pieces = 0;
    PngBandEncoder encoder(size, 2835, 2835, [&](const QByteArray& bytes) {
        file += bytes;
        ++pieces;
    });
    for (int top = 0; top < size.height(); top += bandRows)
        encoder.addRows(image.copy(0, top, size.width(), std::min(bandRows, size.height() - top)));
    QVERIFY(encoder.finish());
    QVERIFY(pieces >= 1);
    const QImage back = decoded(file);
    QCOMPARE(back.size(), size);
    QVERIFY(back == image); // every channel of every pixel, transparent ones included
    QCOMPARE(back.dotsPerMeterX(), 2835);
    QCOMPARE(decoded(PngBandEncoder::encode(image)), back);
}

void TestPngBandEncoder::missingRowsGiveNoFile()
{
    const QImage image = sampleImage(QSize(20, 10), 5);
    QByteArray file;
    const auto collect = [&file](const QByteArray& bytes) { file += bytes; };
    PngBandEncoder encoder(image.size(), 0, 0, collect);
    encoder.addRows(image.copy(0, 0, 20, 9));
    QVERIFY(!encoder.finish());
    QVERIFY(!file.contains("IEND"));
    PngBandEncoder wrongWidth(image.size(), 0, 0, collect);
    wrongWidth.addRows(sampleImage(QSize(19, 10), 5));
    QVERIFY(!wrongWidth.finish());
    QVERIFY(!file.contains("IEND"));
    QVERIFY(PngBandEncoder::encode(QImage()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPngBandEncoder)
#include "tst_pngbandencoder.moc"
