// The per-sprite pipeline of a re-pack (scale, extrude, trim, reduce with dithering,
// hash, keep in the cache) over a few thousand generated sprites, on one thread and on
// the global thread pool: sprites per second and peak memory.
#include "BenchTools.h"
#include "imagelib/imagecache/GCachedImage.h"
#include "imagelib/imageops/ColorReduction.h"
#include "imagelib/imageops/SpriteImageOps.h"
#include "imagelib/imageops/SpriteScaling.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

const int spriteCount = 3000;

// What one sprite leaves behind. run() holds these for the whole set until it returns, so the
// memory peak includes a full set of cached images.
struct Processed
{
    GCachedImage image;
    QPoint offset;
    quint32 hash = 0;
};

// A soft disc of random size and colour inside a transparent margin.
QImage makeSprite(std::mt19937& random)
{
    // The remainder is 0 to 79, so sides run from 16 to 95 pixels.
    const int side = 16 + int(random() % 80);
    QImage image(side, side, QImage::Format_ARGB32);
    // The top byte is cleared so that the alpha can be OR-ed in below without mixing with random
    // bits.
    const QRgb colour = QRgb(random()) & 0x00ffffffu;
    const float radius = side * 0.4f, centre = side * 0.5f;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const float distance = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            // Alpha rises by 64 per pixel inward from the edge and is full after about four. For
            // side 20 (radius 8, centre 10), pixel (10, 10) lies 0.71 from the centre and gives
            // 466, clamped to 255; the corner lies 13.4 away, goes negative and becomes 0.
            const int alpha = std::clamp(int((radius - distance) * 64.0f), 0, 255);
            line[x] = (QRgb(alpha) << 24) | colour;
        }
    }
    return image;
}

struct Pipeline
{
    const char* name;
    double scale;
    ScaleMode mode;
    SettingsBase::DitherType dither;
};

// Runs on several threads at once, so it touches only its arguments and locals. Each step takes
// the previous step's image; the hash is taken after the reduction, from the same pixels that go
// into the cache.
Processed process(const QImage& source, const Pipeline& pipeline)
{
    Processed result;
    QImage image = scaleImage(source, pipeline.scale, pipeline.mode);
    image = extrudeImage(image, 1);
    image = findTrimRect(image, 1, 1, 1, 1, result.offset);
    image = reduceImage(image, SettingsBase::RGBA4444, Qt::black, pipeline.dither, false);
    result.hash = imageHash(image);
    result.image = GCachedImage(image);
    return result;
}

void run(const std::vector<QImage>& sprites, const Pipeline& pipeline, int threads)
{
    // This limit belongs to the whole process and stays in force after the call, so each run sets
    // its own.
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    QElapsedTimer timer;
    timer.start();
    // Sized before the map starts: each task writes only its own slot, so no lock is needed and
    // the vector does not move while threads write.
    std::vector<Processed> results(sprites.size());
    QVector<int> indices(int(sprites.size()));
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(indices, [&](int i) { results[size_t(i)] = process(sprites[size_t(i)], pipeline); });
    BenchTools::out() << QStringLiteral("  %1, %2 thread(s): %3 sprites/s\n")
                             .arg(QLatin1String(pipeline.name))
                             .arg(threads)
                             .arg(BenchTools::perSecond(qint64(results.size()), timer), 0, 'f', 0);
    BenchTools::out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The fixed seed gives the same sprites in each execution, which keeps figures from two builds
    // comparable.
    std::mt19937 random(42);
    std::vector<QImage> sprites;
    sprites.reserve(spriteCount);
    for (int i = 0; i < spriteCount; ++i)
        sprites.push_back(makeSprite(random));
    BenchTools::out() << QStringLiteral("%1 sprites of 16 to 95 pixels square\n").arg(spriteCount);

    const Pipeline pipelines[] = {
        {"smooth 0.75, Floyd-Steinberg", 0.75, Smooth, SettingsBase::FloydSteinberg},
        {"fast 1.5, Atkinson", 1.5, Fast, SettingsBase::Atkinson},
        {"Scale2x, nearest", 1.0, Scale2x, SettingsBase::NearestNeighbour},
        {"Hq2x, Floyd-Steinberg with alpha", 1.0, Hq2x, SettingsBase::FloydSteinbergAlpha},
    };
    const int poolThreads = qMax(1, QThread::idealThreadCount());
    for (const Pipeline& pipeline : pipelines) {
        run(sprites, pipeline, 1);
        run(sprites, pipeline, poolThreads);
    }
    // Asked once at the end, so the one figure spans all pipelines at both thread counts, not a
    // single one of them.
    BenchTools::out() << QStringLiteral("peak memory: %1 MiB\n").arg(BenchTools::peakMemoryMiB(), 0, 'f', 1);
    return 0;
}
