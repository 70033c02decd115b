// PNG row filtering: every filter type is picked where it is the cheapest (each non-zero
// output byte weighs 512 and its magnitude, the earlier filter on a tie), and every
// filtered row unfilters to the row.
#include "imagelib/codecs/PngRowFilter.h"

#include <QRandomGenerator>
#include <QVector>
#include <QtTest>

#include <cstdlib>

namespace {

using Row = QVector<uchar>;

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// The prediction of byte i of row by filter type, straight from the PNG format.
int predicted(int type, const Row& row, const Row& above, int i, int bytesPerPixel = 4)
{
    const int a = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
    const int b = above[i];
    const int c = i >= bytesPerPixel ? above[i - bytesPerPixel] : 0;
    switch (type) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) / 2;
    case 4:
        return paeth(a, b, c);
    default:
        return 0;
    }
}

int expectedType(const Row& row, const Row& above)
{
    int best = 0;
    quint64 bestSum = ~quint64(0);
    for (int type = 0; type <= 4; ++type) {
        quint64 sum = 0;
        for (int i = 0; i < row.size(); ++i) {
            const auto value = uchar(row[i] - predicted(type, row, above, i));
            if (value != 0)
                sum += 512 + (value < 128 ? value : 256 - value);
        }
        if (sum < bestSum) {
            bestSum = sum;
            best = type;
        }
    }
    return best;
}

Row unfiltered(const Row& out, const Row& above)
{
    Row row(out.size() - 1);
    for (int i = 0; i < row.size(); ++i)
        row[i] = uchar(out[i + 1] + predicted(out[0], row, above, i));
    return row;
}

Row made(int length, const std::function<int(int)>& byteAt)
{
    Row row(length);
    for (int i = 0; i < length; ++i)
        row[i] = uchar(byteAt(i));
    return row;
}

// A gradient under a copy of itself with one byte in sixteen far off: Up leaves those few
// large bytes, Sub a small one everywhere. (row, above)
QPair<Row, Row> gradientUnderNearCopy(int length)
{
    const Row gradient = made(length, [](int i) { return 40 + i / 4; });
    return {gradient, made(length, [&](int i) { return gradient[i] + (i % 16 == 5 ? 100 : 0); })};
}

} // namespace

class TestPngRowFilter : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheCheapestAndUnfilters();
    void fewerNonZeroBytesWinOverSmallerSum();
    void unfiltersEveryTypeAndPixelSize();
};

void TestPngRowFilter::choosesTheCheapestAndUnfilters()
{
    QRandomGenerator random(7);
    QVector<QPair<Row, Row>> cases; // (row, above)
    // Lengths around whole vectors of sixteen bytes after the first pixel.
    for (int length : {4, 8, 28, 36, 401 * 4, 403 * 4}) {
        const Row noise = made(length, [&](int) { return int(random.bounded(256)); });
        const Row zeros(length, 0);
        cases.append({zeros, zeros});                                              // None (ties)
        cases.append({made(length, [](int i) { return 200 + (i / 4) * 3; }), noise}); // Sub
        cases.append({noise, noise});                                              // Up
        cases.append({made(length, [&](int i) { return noise[i] / 2 + 9 * (i / 4); }), noise});
        cases.append({made(length, [&](int i) { return noise[i] + i / 4; }), noise}); // Paeth-like
        cases.append({noise, made(length, [&](int) { return int(random.bounded(256)); })});
        cases.append(gradientUnderNearCopy(length));
    }
    QSet<int> seen;
    for (const auto& [row, above] : cases) {
        Row out(row.size() + 1);
        PngRowFilter::filterRow(row.constData(), above.constData(), row.size(), out.data());
        QCOMPARE(int(out[0]), expectedType(row, above));
        QCOMPARE(unfiltered(out, above), row);
        seen.insert(out[0]);
    }
    QCOMPARE(seen.size(), 5);
}

// Runs of zeros deflate to next to nothing: a row with a few large bytes beats one with a
// small byte everywhere, though the smallest sum of magnitudes would take the latter.
void TestPngRowFilter::fewerNonZeroBytesWinOverSmallerSum()
{
    const auto [row, above] = gradientUnderNearCopy(256 * 4);
    Row out(row.size() + 1);
    PngRowFilter::filterRow(row.constData(), above.constData(), row.size(), out.data());
    QCOMPARE(int(out[0]), int(PngRowFilter::Up));
    QCOMPARE(unfiltered(out, above), row);
}

// Rows of one to four bytes per pixel, with a row above and as an image's first row,
// short and long enough for whole vectors.
void TestPngRowFilter::unfiltersEveryTypeAndPixelSize()
{
    QRandomGenerator random(11);
    for (int bytesPerPixel = 1; bytesPerPixel <= 4; ++bytesPerPixel) {
        for (int pixels : {1, 3, 37}) {
            const int length = pixels * bytesPerPixel;
            const Row row = made(length, [&](int) { return int(random.bounded(256)); });
            for (bool first : {false, true}) {
                const Row above = first ? Row(length, 0) : made(length, [&](int) { return int(random.bounded(256)); });
                for (int type = 0; type <= 4; ++type) {
                    Row filtered(length);
                    for (int i = 0; i < length; ++i)
                        filtered[i] = uchar(row[i] - predicted(type, row, above, i, bytesPerPixel));
                    QVERIFY(PngRowFilter::unfilterRow(type, filtered.data(), first ? nullptr : above.constData(), length,
                                                      bytesPerPixel));
                    QVERIFY2(filtered == row, qPrintable(QStringLiteral("type %1, %2 bytes per pixel, %3 pixels%4")
                                                             .arg(type)
                                                             .arg(bytesPerPixel)
                                                             .arg(pixels)
                                                             .arg(first ? QStringLiteral(", first row") : QString())));
                }
            }
        }
    }
    Row row(8, 1);
    QVERIFY(!PngRowFilter::unfilterRow(5, row.data(), nullptr, row.size(), 4));
}

QTEST_GUILESS_MAIN(TestPngRowFilter)
#include "tst_pngrowfilter.moc"
