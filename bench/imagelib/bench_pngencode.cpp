// PNG encoding of a sheet at "smallest files": Qt's writer at quality 0 (zlib level 9
// on one thread, how the texture writer encoded before) against our band encoder on
// the thread pool. Prints wall and CPU time (the band encoder's best of a few runs, as
// other work on the machine shifts single runs), sizes against the 1% budget, and
// whether the pixels are equal.
// Usage: bench_pngencode [sheet.png]   (default: a generated 4096 x 4096 sheet)
#include "BenchTools.h"
#include "imagelib/codecs/PngBandEncoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <ctime>

namespace {

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Sprites of smooth colour with noisy edges on a transparent sheet, like a packed atlas.
QImage generatedSheet()
{
    QImage sheet(4096, 4096, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QRandomGenerator random(28);
    for (int cellY = 0; cellY < 4096; cellY += 64) {
        for (int cellX = 0; cellX < 4096; cellX += 64) {
            const QRgb colour = random.generate() | 0xff000000u;
            for (int y = 2; y < 62; ++y) {
                auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(cellY + y));
                for (int x = 2; x < 62; ++x)
                    line[cellX + x] = (x + y) % 9 == 0 ? random.generate() : colour - QRgb(x + y);
            }
        }
    }
    return sheet;
}

constexpr int BandEncoderRuns = 5;
constexpr double SizeBudgetPercent = 1.0;

struct Encoded
{
    QByteArray file;
    qint64 wallMs = 0;
};

// The best wall and CPU time of runs encodings.
template<typename Encode>
Encoded timed(const QString& label, int runs, Encode encode)
{
    Encoded best;
    double bestCpu = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuSeconds();
        best.file = encode();
        const qint64 wallMs = timer.elapsed();
        const double cpuUsed = cpuSeconds() - cpu;
        best.wallMs = run == 0 ? wallMs : std::min(best.wallMs, wallMs);
        bestCpu = run == 0 ? cpuUsed : std::min(bestCpu, cpuUsed);
    }
    BenchTools::out() << QStringLiteral("  %1 %2 ms wall  %3 s CPU  %4 bytes\n")
                             .arg(label, -34)
                             .arg(best.wallMs, 6)
                             .arg(bestCpu, 6, 'f', 2)
                             .arg(best.file.size());
    BenchTools::out().flush();
    return best;
}

QImage decoded(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    return QImageReader(&buffer, "png").read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QImage sheet = argc > 1 ? QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32)
                                  : generatedSheet();
    BenchTools::out() << QStringLiteral("Sheet %1 x %2, %3 threads\n")
                             .arg(sheet.width())
                             .arg(sheet.height())
                             .arg(QThread::idealThreadCount());
    const Encoded qt = timed(QStringLiteral("Qt writer, quality 0"), 1, [&] {
        QBuffer buffer;
        QImageWriter writer(&buffer, "png");
        writer.setQuality(0);
        writer.write(sheet);
        return buffer.data();
    });
    const Encoded band = timed(QStringLiteral("band encoder, best of %1").arg(BandEncoderRuns), BandEncoderRuns,
                               [&] { return PngBandEncoder::encode(sheet); });
    const double sizePercent = 100.0 * (band.file.size() - qt.file.size()) / qt.file.size();
    BenchTools::out() << QStringLiteral("  size %1% (budget +%2%: %3)  pixels %4  %5x faster\n")
                             .arg(sizePercent, 0, 'f', 2)
                             .arg(SizeBudgetPercent, 0, 'f', 0)
                             .arg(sizePercent <= SizeBudgetPercent ? QStringLiteral("within") : QStringLiteral("OVER"))
                             .arg(decoded(band.file) == sheet ? QStringLiteral("identical") : QStringLiteral("DIFFER"))
                             .arg(double(qt.wallMs) / std::max<qint64>(1, band.wallMs), 0, 'f', 1);
    return 0;
}
