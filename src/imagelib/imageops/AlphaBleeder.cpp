/*
 * Runs a breadth-first fill over a private 32-bit copy of the image. seed marks the visible pixels
 * as sources and queues the transparent ones touching them; run then takes each queued pixel,
 * averages its coloured neighbours, writes the result and queues the neighbours not yet seen. A
 * bit in coloured means the pixel may be read as a source, a bit in queued that it must not enter
 * the queue again. An object is good for one run, since nothing resets the queue or the bits.
 */
#include "AlphaBleeder.h"

#include "ScanLines.h"

#include <algorithm>
#include <cmath>

namespace {

struct Window
{
    int left, top, right, bottom;
};

// The bounds are inclusive and clipped to the image: at (0, 0) of a 10 x 10 image they are 0, 0,
// 1, 1, so four pixels.
Window windowAround(int x, int y, int width, int height)
{
    return {std::max(x - 1, 0), std::max(y - 1, 0), std::min(x + 1, width - 1), std::min(y + 1, height - 1)};
}

} // namespace

// Members are initialised in the order of their declaration: queue needs width and height, and
// both bit arrays need the size of queue.
AlphaBleeder::AlphaBleeder(const QImage& source, int quantFormat)
    : image(ScanLines::argb32(source).copy())
    , width(source.width())
    , height(source.height())
    , quantFormat(quantFormat)
    , queue(size_t(std::max(width, 0)) * size_t(std::max(height, 0)))
    , coloured(int(queue.size()))
    , queued(int(queue.size()))
{
    if (!image.isNull()) {
        pixels = reinterpret_cast<QRgb*>(image.bits());
        stride = size_t(image.bytesPerLine()) / sizeof(QRgb);
    }
}

QImage AlphaBleeder::run()
{
    seed();
    // Nothing is queued when the image is empty, has no visible pixel or has no transparent one.
    if (written == 0)
        return image;
    const QuantTables tables = fillTables();
    size_t read = 0;
    while (read != written) {
        const size_t waveEnd = written;
        for (; read < waveEnd; ++read) {
            const int x = queue[read] % width, y = queue[read] / width;
            at(x, y) = tables.apply(averageColour(x, y));
            // Set at once, so later pixels of the same wave average this colour in as well; the
            // queueing order therefore affects the result.
            coloured.setBit(queue[read]);
            enqueueNeighbours(x, y);
        }
    }
    return image;
}

// Textures without colour (ALPHA, ALPHA_INTENSITY) keep the mean colour as it is.
QuantTables AlphaBleeder::fillTables() const
{
    if (quantFormat == QuantALPHA || quantFormat == QuantALPHA_INTENSITY)
        return QuantTables::nearest(QuantRGBA8888);
    return QuantTables::nearest(quantFormat);
}

void AlphaBleeder::seed()
{
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const int index = y * width + x;
            if (qAlpha(at(x, y)) > 0) {
                // Setting both bits makes a visible pixel a source that is never overwritten.
                coloured.setBit(index);
                queued.setBit(index);
            } else if (hasVisibleNeighbour(x, y)) {
                enqueue(index);
            }
        }
    }
}

bool AlphaBleeder::hasVisibleNeighbour(int x, int y) const
{
    const Window window = windowAround(x, y, width, height);
    for (int nx = window.left; nx <= window.right; ++nx)
        for (int ny = window.top; ny <= window.bottom; ++ny)
            if ((nx != x || ny != y) && qAlpha(at(nx, ny)) > 0)
                return true;
    return false;
}

QRgb AlphaBleeder::averageColour(int x, int y) const
{
    float red = 0, green = 0, blue = 0;
    int count = 0;
    const Window window = windowAround(x, y, width, height);
    for (int nx = window.left; nx <= window.right; ++nx) {
        for (int ny = window.top; ny <= window.bottom; ++ny) {
            if (!coloured.testBit(ny * width + nx))
                continue;
            const QRgb pixel = at(nx, ny);
            red += float(qRed(pixel));
            green += float(qGreen(pixel));
            blue += float(qBlue(pixel));
            ++count;
        }
    }
    // Rounds halves up: reds of 10 and 11 give 10.5 and become 11.
    const float n = float(std::max(count, 1));
    auto mean = [n](float sum) { return int(std::floor(sum / n + 0.5f)); };
    return qRgba(mean(red), mean(green), mean(blue), 0);
}

void AlphaBleeder::enqueueNeighbours(int x, int y)
{
    const Window window = windowAround(x, y, width, height);
    for (int nx = window.left; nx <= window.right; ++nx)
        for (int ny = window.top; ny <= window.bottom; ++ny)
            if (!queued.testBit(ny * width + nx))
                enqueue(ny * width + nx);
}

void AlphaBleeder::enqueue(int index)
{
    queued.setBit(index);
    // The queued bit admits each index once, so written cannot pass the queue's size.
    queue[written++] = index;
}

QImage bleedAlpha(QImage image, int quantFormat)
{
    return AlphaBleeder(image, quantFormat).run();
}
