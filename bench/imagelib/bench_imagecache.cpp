// The image cache under a small budget: how fast images go out to swap files and come
// back, from one thread and from the global thread pool, and the peak memory.
#include "BenchTools.h"
#include "imagelib/imagecache/GCachedImage.h"
#include "imagelib/imagecache/GImageCache.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include <random>
#include <vector>

namespace {

// Together the images count 3000 x 64 KiB, about 188 MiB, nearly twelve times the budget, so most
// of them cannot be in memory at once and random fetches keep forcing swaps.
const int imageCount = 3000;
const int imageSide = 128;                      // 64 KiB counted per image
const qint64 budget = qint64(16) * 1024 * 1024; // room for 256 of them

// The index colours the blue channel by its low 8 bits, so images 0 and 256 have equal pixels.
QImage makeImage(int index)
{
    QImage image(imageSide, imageSide, QImage::Format_ARGB32);
    for (int y = 0; y < imageSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < imageSide; ++x)
            line[x] = qRgba(x, y, index & 0xff, 255);
    }
    return image;
}

// Reads every pixel, as sprite processing would.
quint64 touch(const QImage& image)
{
    quint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += line[x];
    }
    return sum;
}

// Runs the whole order once with the given thread limit. The cache's counters keep running across
// passes, so the swaps of this pass are the difference from the values taken before it.
void fetchAll(const std::vector<GCachedImage>& handles, const QVector<int>& order, int threads)
{
    using BenchTools::out;
    GImageCache* cache = GImageCache::instance();
    // blockingMap works on the global pool, so its limit has to be set before the call.
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const quint64 outsBefore = cache->swapOutCount(), insBefore = cache->swapInCount();
    QElapsedTimer timer;
    timer.start();
    // The order repeats indices, so two threads may ask for the same handle at once. The vector
    // must not change until the call returns.
    QtConcurrent::blockingMap(order, [&](int index) { touch(handles[size_t(index)].image()); });
    const quint64 swaps = cache->swapOutCount() - outsBefore + cache->swapInCount() - insBefore;
    out() << QStringLiteral("  %1 thread(s): %2 fetches/s, %3 swaps/s (out + in)\n")
                 .arg(threads)
                 .arg(BenchTools::perSecond(order.size(), timer), 0, 'f', 0)
                 .arg(BenchTools::perSecond(qint64(swaps), timer), 0, 'f', 0);
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using BenchTools::out;
    GImageCache* cache = GImageCache::instance();
    // The limit is set before the first image is added, so swapping out already happens, and is
    // timed, while the handles are filled.
    cache->setLimit(budget);
    out() << QStringLiteral("%1 images of %2 x %2, budget %3 MiB\n")
                 .arg(imageCount).arg(imageSide).arg(budget / (1024 * 1024));

    std::vector<GCachedImage> handles;
    // Reserving keeps the vector from moving its handles during the timed loop.
    handles.reserve(imageCount);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < imageCount; ++i)
        handles.emplace_back(makeImage(i));
    out() << QStringLiteral("adding: %1 images/s, %2 swap-outs/s (%3 swap files written)\n")
                 .arg(BenchTools::perSecond(imageCount, timer), 0, 'f', 0)
                 .arg(BenchTools::perSecond(qint64(cache->swapOutCount()), timer), 0, 'f', 0)
                 .arg(cache->swapWriteCount());

    // 6000 fetches, on average two per image. The fixed seed and the shared list give both passes
    // the same sequence, so they differ in thread count and in what the pass before left in
    // memory.
    QVector<int> order(imageCount * 2);
    std::mt19937 random(7);
    for (int& index : order)
        index = int(random() % imageCount);
    out() << "random fetches with pixel reads:\n";
    // On a machine with one core the second pass runs with one thread as well.
    const int poolThreads = qMax(1, QThread::idealThreadCount());
    fetchAll(handles, order, 1);
    fetchAll(handles, order, poolThreads);

    out() << QStringLiteral("peak memory: %1 MiB\n").arg(BenchTools::peakMemoryMiB(), 0, 'f', 1);
    return 0;
}
