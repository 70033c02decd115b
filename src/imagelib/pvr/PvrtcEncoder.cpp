/*
 * Compresses an image to PVRTC by alternating two fits: the best weights for fixed colours, then
 * the best colours for fixed weights. The constructor copies the pixels into float targets, and
 * run finds starting colours, repeats both fits, chooses weights once more and packs the blocks.
 * Pixels blend the colours of neighbouring blocks, so blocks depend on each other and are handled
 * in four parity classes, parallel within a class. m_modulation holds the weights the fits read,
 * while m_index, m_modeFlag and m_averaging hold what pack stores.
 */
#include "PvrtcEncoder.h"

#include "imagelib/ParallelMap.h"

#include <algorithm>
#include <cmath>

namespace UniversalImageLoader {

namespace {

// Steps of the power iteration in initialiseBlock; more of them bring the axis closer to the
// direction of greatest spread.
constexpr int PowerIterations = 8;

void writeLittleEndian32(quint8* out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = quint8(value >> (8 * i));
}

} // namespace

QByteArray PvrtcEncoder::encode(const Image& image, const Options& options)
{
    if (!PvrtcGrid::isValidSize(image.width(), image.height()))
        return QByteArray();
    return PvrtcEncoder(image, options).run();
}

// Members are initialised in the order the class declares them, so m_grid has to be declared
// before the arrays sized from it, and m_target before m_colourWeight and m_index.
PvrtcEncoder::PvrtcEncoder(const Image& image, const Options& options)
    : m_options(options)
    , m_grid(image.width(), image.height(), options.twoBpp)
    , m_target(size_t(m_grid.textureWidth()) * size_t(m_grid.textureHeight()))
    , m_colourWeight(m_target.size())
    , m_colourA(size_t(m_grid.blockCount()))
    , m_colourB(size_t(m_grid.blockCount()))
    , m_modeFlag(size_t(m_grid.blockCount()), 0)
    , m_averaging(size_t(m_grid.blockCount()), PvrtcModulation::AverageAll)
    , m_index(m_target.size(), 0)
    , m_modulation(m_grid)
{
    // Textures smaller than the least block area repeat the image, as the texture wraps.
    for (int y = 0; y < m_grid.textureHeight(); ++y) {
        for (int x = 0; x < m_grid.textureWidth(); ++x) {
            const Color32& pixel = image.pixel(uint(x) % image.width(), uint(y) % image.height());
            const size_t i = size_t(y * m_grid.textureWidth() + x);
            // Without the alpha option each target alpha is 255, which matches the opaque colours
            // chosen in that case, so alpha adds no error.
            m_target[i] = {float(pixel.r), float(pixel.g), float(pixel.b), options.alpha ? float(pixel.a) : 255.0f};
            // Colour errors count less the more transparent a pixel is: alpha 255 gives weight 1,
            // 127 gives 0.5 and 0 gives 1/256. Premultiplied colours count in full, since they
            // show even where alpha is 0.
            m_colourWeight[i] = options.premultiplied ? 1.0f : (m_target[i][3] + 1.0f) / 256.0f;
        }
    }
}

QByteArray PvrtcEncoder::run()
{
    forEachBlockByClass([this](int bx, int by) { initialiseBlock(bx, by); });
    for (int pass = 0; pass < m_options.iterations; ++pass) {
        forEachBlockByClass([this](int bx, int by) { chooseModulation(bx, by); });
        // Pixels with an averaged weight were set to a placeholder of 0, and refineColours reads
        // their real weights, so these must be worked out in between.
        m_modulation.resolveAverages();
        forEachBlockByClass([this](int bx, int by) { refineColours(bx, by); });
    }
    // The last refinement changed the colours, so the indices are chosen again to fit what is
    // packed. This also gives a valid result when iterations is 0.
    forEachBlockByClass([this](int bx, int by) { chooseModulation(bx, by); });
    return pack();
}

// Calls function once for each block. The parity number holds the row's parity in its high bit and
// the column's in its low bit, so class 1 takes rows 0, 2, 4 and columns 1, 3, 5.
template <class Function>
void PvrtcEncoder::forEachBlockByClass(Function function)
{
    // Blocks whose column and row have the same parities share no pixel and no neighbour.
    for (int parity = 0; parity < 4; ++parity) {
        std::vector<std::pair<int, int>> blocks;
        for (int by = parity / 2; by < m_grid.blocksY(); by += 2)
            for (int bx = parity % 2; bx < m_grid.blocksX(); bx += 2)
                blocks.emplace_back(bx, by);
        // The next class reads what this one writes, so the code relies on parallelMap returning
        // only after all its calls are done.
        parallelMap(blocks, [&function](const std::pair<int, int>& block) {
            function(block.first, block.second);
        });
    }
}

size_t PvrtcEncoder::pixelIndex(int x, int y) const
{
    // Wrapping lets callers pass positions outside the texture, such as the -2 that a window
    // around block 0 starts at.
    return size_t(m_grid.wrapY(y) * m_grid.textureWidth() + m_grid.wrapX(x));
}

const PvrtcEncoder::Rgba& PvrtcEncoder::target(int x, int y) const
{
    return m_target[pixelIndex(x, y)];
}

float PvrtcEncoder::colourWeight(int x, int y) const
{
    return m_colourWeight[pixelIndex(x, y)];
}

// Gives a block its starting colours: the mean and covariance of the window lead to the main axis,
// and the outermost pixels along it become A and B.
void PvrtcEncoder::initialiseBlock(int blockX, int blockY)
{
    // The ends of the principal axis, alpha included, of the pixels the block's colours
    // shape: twice the block's size around its centre.
    const int width = 2 * m_grid.blockWidth();
    const int height = 8;
    // At 4 bpp, block 1 covers columns 4 to 7 and its window columns 2 to 9.
    const int left = blockX * m_grid.blockWidth() - m_grid.blockWidth() / 2;
    const int top = blockY * 4 - 2;
    const int count = width * height;
    Rgba mean = {0, 0, 0, 0};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            for (int c = 0; c < 4; ++c)
                mean[c] += target(x, y)[c] / float(count);
    // The sums are not divided by the pixel count, since a common factor does not change the
    // direction of the axis.
    float covariance[4][4] = {};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    covariance[i][j] += (target(x, y)[i] - mean[i]) * (target(x, y)[j] - mean[j]);
    Rgba axis = {1, 1, 1, 1};
    for (int step = 0; step < PowerIterations; ++step) {
        Rgba next = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                next[i] += covariance[i][j] * axis[j];
        const float length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2] + next[3] * next[3]);
        // In a window of one flat colour the covariance is about 0. Stopping here avoids a
        // division by 0, and both ends then stay close to the mean.
        if (length < 1e-6f)
            break;
        for (int i = 0; i < 4; ++i)
            axis[i] = next[i] / length;
    }
    // The mean lies at 0 on the axis, so starting both limits at 0 puts it between them.
    float lowest = 0, highest = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            float t = 0;
            for (int c = 0; c < 4; ++c)
                t += (target(x, y)[c] - mean[c]) * axis[c];
            lowest = std::min(lowest, t);
            highest = std::max(highest, t);
        }
    float low[4], high[4];
    for (int c = 0; c < 4; ++c) {
        // The ends are points on a fitted line, not real pixels, and can lie outside the byte
        // range.
        low[c] = std::clamp(mean[c] + lowest * axis[c], 0.0f, 255.0f);
        high[c] = std::clamp(mean[c] + highest * axis[c], 0.0f, 255.0f);
    }
    const size_t block = size_t(blockY * m_grid.blocksX() + blockX);
    // The low end goes to A and the high end to B, so weight 0 shows the low end and weight 8 the
    // high one.
    m_colourA[block] = PvrtcColour::nearest(PvrtcColour::SlotA, low, m_options.alpha);
    m_colourB[block] = PvrtcColour::nearest(PvrtcColour::SlotB, high, m_options.alpha);
}

// Computes the A and B colours that the decoder would blend at this pixel, in floats and without
// its final rounding. Dividing by weightSum makes the four shares add up to 1.
void PvrtcEncoder::interpolate(int x, int y, Rgba& a, Rgba& b) const
{
    const PvrtcGrid::Neighbourhood around = m_grid.neighbourhood(x, y);
    a = {0, 0, 0, 0};
    b = {0, 0, 0, 0};
    const float scale = 1.0f / float(m_grid.weightSum());
    for (int k = 0; k < 4; ++k) {
        const float w = float(around.weight[k]) * scale;
        const PvrtcColour& colourA = m_colourA[size_t(around.block[k])];
        const PvrtcColour& colourB = m_colourB[size_t(around.block[k])];
        for (int c = 0; c < 4; ++c) {
            a[c] += w * float(colourA.value[c]);
            b[c] += w * float(colourB.value[c]);
        }
    }
}

// Squared error of one pixel at a weight in eighths. With a = 0, b = 200 and weight 3 a channel
// shows 75, so a target of 80 costs 25. Alpha is counted in full, and only the colour part is
// scaled by the pixel's colour weight.
float PvrtcEncoder::error(size_t pixel, const Rgba& a, const Rgba& b, int weight, bool punchThrough) const
{
    const Rgba& t = m_target[pixel];
    const float m = float(weight) / 8.0f;
    float colour = 0;
    for (int c = 0; c < 3; ++c) {
        const float d = a[c] + (b[c] - a[c]) * m - t[c];
        colour += d * d;
    }
    const float alpha = (punchThrough ? 0.0f : a[3] + (b[3] - a[3]) * m) - t[3];
    return colour * m_colourWeight[pixel] + alpha * alpha;
}

// Collects the block's pixels row by row, so entry i is column i % width of row i / width; the 2
// bpp code depends on that order. The blended colours can be kept here because the block colours
// do not change while weights are chosen.
PvrtcEncoder::BlockPixels PvrtcEncoder::blockPixels(int blockX, int blockY) const
{
    BlockPixels pixels;
    const int left = blockX * m_grid.blockWidth();
    for (int y = blockY * 4; y < blockY * 4 + 4; ++y)
        for (int x = left; x < left + m_grid.blockWidth(); ++x) {
            const int i = pixels.count++;
            pixels.x[i] = x;
            pixels.y[i] = y;
            pixels.index[i] = pixelIndex(x, y);
            interpolate(x, y, pixels.a[i], pixels.b[i]);
        }
    return pixels;
}

void PvrtcEncoder::chooseModulation(int blockX, int blockY)
{
    const BlockPixels pixels = blockPixels(blockX, blockY);
    const int block = blockY * m_grid.blocksX() + blockX;
    if (m_grid.blockWidth() == 4)
        chooseModulation4bpp(pixels, block);
    else
        chooseModulation2bpp(pixels, block);
}

// Finds the best index of each pixel under both weight sets and compares the totals, because one
// flag sets the mode for the whole block.
float PvrtcEncoder::chooseModulation4bpp(const BlockPixels& pixels, int blockIndex)
{
    // In punch-through mode index 2 has the same weight as index 1 but makes the pixel fully
    // transparent.
    static const int punchWeights[4] = {0, 4, 4, 8};
    std::array<quint8, 16> standard{}, punch{};
    float standardError = 0, punchError = 0;
    for (int i = 0; i < pixels.count; ++i) {
        float best = HUGE_VALF, bestPunch = HUGE_VALF;
        for (int index = 0; index < 4; ++index) {
            const float e = error(pixels.index[i], pixels.a[i], pixels.b[i], PvrtcModulation::storedWeight(index), false);
            if (e < best) {
                best = e;
                standard[size_t(i)] = quint8(index);
            }
            // Opaque output has no use for punch-through. bestPunch then stays infinite, and the
            // choice below also tests the alpha option.
            if (!m_options.alpha)
                continue;
            const float p = error(pixels.index[i], pixels.a[i], pixels.b[i], punchWeights[index], index == 2);
            if (p < bestPunch) {
                bestPunch = p;
                punch[size_t(i)] = quint8(index);
            }
        }
        standardError += best;
        punchError += bestPunch;
    }
    const bool punchThrough = m_options.alpha && punchError < standardError;
    m_modeFlag[size_t(blockIndex)] = punchThrough;
    for (int i = 0; i < pixels.count; ++i) {
        const int index = punchThrough ? punch[size_t(i)] : standard[size_t(i)];
        m_index[size_t(pixels.y[i] * m_grid.textureWidth() + pixels.x[i])] = quint8(index);
        // The weight is recorded together with its kind, since refineColours must leave the alpha
        // of punch-through pixels out of its fit.
        if (punchThrough)
            m_modulation.set(pixels.x[i], pixels.y[i], punchWeights[index],
                             index == 2 ? PvrtcModulation::PunchThrough : PvrtcModulation::Stored);
        else
            m_modulation.set(pixels.x[i], pixels.y[i], PvrtcModulation::storedWeight(index), PvrtcModulation::Stored);
    }
    return punchThrough ? punchError : standardError;
}

// Compares two ways to spend the 32 bits: one bit for each of the 32 pixels, choosing plain A or
// B, or two bits for every second pixel with the rest averaged from their neighbours.
float PvrtcEncoder::chooseModulation2bpp(const BlockPixels& pixels, int blockIndex)
{
    std::array<quint8, 32> direct{}, averaged{};
    float directError = 0;
    for (int i = 0; i < pixels.count; ++i) {
        const float low = error(pixels.index[i], pixels.a[i], pixels.b[i], 0, false);
        const float high = error(pixels.index[i], pixels.a[i], pixels.b[i], 8, false);
        // The bit is 1 for colour B; on a tie the pixel takes A.
        direct[size_t(i)] = high < low;
        directError += std::min(low, high);
    }
    float averagedError = HUGE_VALF;
    PvrtcModulation::Kind averaging = PvrtcModulation::AverageAll;
    // Each trial overwrites the block's weights in m_modulation, so after the loop they belong to
    // the last kind tried, not to the best one.
    for (PvrtcModulation::Kind kind :
         {PvrtcModulation::AverageAll, PvrtcModulation::AverageHorizontal, PvrtcModulation::AverageVertical}) {
        std::array<quint8, 32> indices{};
        const float e = chooseAveragedModulation(pixels, kind, indices);
        if (e < averagedError) {
            averagedError = e;
            averaging = kind;
            averaged = indices;
        }
    }
    const bool useAveraged = averagedError < directError;
    m_modeFlag[size_t(blockIndex)] = useAveraged;
    m_averaging[size_t(blockIndex)] = averaging;
    // Rewrites every pixel of the block with the winning choice, which also clears what the trials
    // left behind.
    for (int i = 0; i < pixels.count; ++i) {
        m_index[pixels.index[i]] = useAveraged ? averaged[size_t(i)] : direct[size_t(i)];
        if (!useAveraged)
            m_modulation.set(pixels.x[i], pixels.y[i], direct[size_t(i)] ? 8 : 0, PvrtcModulation::Stored);
        else if (isStored2bpp(i))
            m_modulation.set(pixels.x[i], pixels.y[i], PvrtcModulation::storedWeight(averaged[size_t(i)]),
                             PvrtcModulation::Stored);
        else
            m_modulation.set(pixels.x[i], pixels.y[i], 0, averaging);
    }
    return useAveraged ? averagedError : directError;
}

bool PvrtcEncoder::isStored2bpp(int i)
{
    // A checkerboard over rows of 8: entry 9 is column 1, row 1 and is stored, while entry 8 is
    // column 0, row 1 and is averaged.
    return ((i % 8) + (i / 8)) % 2 == 0;
}

// Chooses the stored indices for one kind of averaging and returns the block's total error. The
// trial weights remain in m_modulation, so the caller has to set the final ones.
float PvrtcEncoder::chooseAveragedModulation(const BlockPixels& pixels, PvrtcModulation::Kind averaging,
                                             std::array<quint8, 32>& indices)
{
    // Pixels with x + y even store a weight; the others average their neighbours, some of
    // which lie in the neighbouring blocks. The block's first pixel can only hold 0 or 8, and
    // so can pixel (4, 2) when only two neighbours are averaged: their low bits choose the
    // averaging.
    const auto isStored = isStored2bpp;
    // Entry 20 is column 4, row 2. Indices 0 and 3 are the ones whose two bits are equal, so the
    // low bit can be given away and restored from the high one.
    auto allowed = [averaging](int i, int index) {
        const bool restricted = i == 0 || (i == 20 && averaging != PvrtcModulation::AverageAll);
        return !restricted || index == 0 || index == 3;
    };
    auto averagedError = [&](int i) {
        const int w = m_modulation.averagedWeight(pixels.x[i], pixels.y[i], averaging);
        return error(pixels.index[i], pixels.a[i], pixels.b[i], w, false);
    };
    // The first pass gives each stored pixel the best weight for itself alone. It must cover the
    // whole block before averages are taken, as they read these weights.
    for (int i = 0; i < pixels.count; ++i) {
        if (!isStored(i)) {
            m_modulation.set(pixels.x[i], pixels.y[i], 0, averaging);
            continue;
        }
        float best = HUGE_VALF;
        for (int index = 0; index < 4; ++index) {
            const float e = error(pixels.index[i], pixels.a[i], pixels.b[i],
                                  PvrtcModulation::storedWeight(index), false);
            if (allowed(i, index) && e < best) {
                best = e;
                indices[size_t(i)] = quint8(index);
            }
        }
        m_modulation.set(pixels.x[i], pixels.y[i], PvrtcModulation::storedWeight(indices[size_t(i)]),
                         PvrtcModulation::Stored);
    }
    // One pass that lets each stored weight also serve its averaged neighbours in the block.
    for (int i = 0; i < pixels.count; ++i) {
        if (!isStored(i))
            continue;
        // In a checkerboard the direct neighbours of a stored pixel are all averaged ones. Those
        // in other blocks are left out, so the effect on them is not counted.
        const int column = i % 8, row = i / 8;
        int neighbours[4], count = 0;
        if (column > 0)
            neighbours[count++] = i - 1;
        if (column < 7)
            neighbours[count++] = i + 1;
        if (row > 0)
            neighbours[count++] = i - 8;
        if (row < 3)
            neighbours[count++] = i + 8;
        float best = HUGE_VALF;
        int bestIndex = indices[size_t(i)];
        for (int index = 0; index < 4; ++index) {
            if (!allowed(i, index))
                continue;
            const int w = PvrtcModulation::storedWeight(index);
            // The trial weight has to be in m_modulation before averagedError is called, because
            // the averages are computed from there.
            m_modulation.set(pixels.x[i], pixels.y[i], w, PvrtcModulation::Stored);
            float e = error(pixels.index[i], pixels.a[i], pixels.b[i], w, false);
            // All neighbours are added whatever the averaging kind. One that does not average this
            // pixel adds the same amount to every candidate and so does not affect the choice.
            for (int n = 0; n < count; ++n)
                e += averagedError(neighbours[n]);
            if (e < best) {
                best = e;
                bestIndex = index;
            }
        }
        indices[size_t(i)] = quint8(bestIndex);
        // The loop leaves the last candidate in place, so the winner is put back before the next
        // pixel is judged.
        m_modulation.set(pixels.x[i], pixels.y[i], PvrtcModulation::storedWeight(bestIndex), PvrtcModulation::Stored);
    }
    // The total is computed afresh, since the sums above count averaged pixels several times and
    // go stale as later weights change.
    float total = 0;
    for (int i = 0; i < pixels.count; ++i) {
        if (isStored(i))
            total += error(pixels.index[i], pixels.a[i], pixels.b[i],
                           PvrtcModulation::storedWeight(indices[size_t(i)]), false);
        else
            total += averagedError(i);
    }
    return total;
}

// Models each pixel as others + u * A + v * B and sums the normal equations for A and B over the
// window, then solves them channel by channel.
void PvrtcEncoder::refineColours(int blockX, int blockY)
{
    // Least squares for this block's colours A and B over every pixel they shape, the other
    // blocks' colours and all modulation weights held fixed.
    const int block = blockY * m_grid.blocksX() + blockX;
    const int blockWidth = m_grid.blockWidth();
    const float scale = 1.0f / float(m_grid.weightSum());
    // Alpha needs its own sums because it is not scaled by the colour weight and skips
    // punch-through pixels.
    double uu[2] = {}, uv[2] = {}, vv[2] = {}; // [0] colour channels, [1] alpha
    double ur[4] = {}, vr[4] = {};
    for (int y = blockY * 4 - 2; y < blockY * 4 + 6; ++y) {
        for (int x = blockX * blockWidth - blockWidth / 2; x < blockX * blockWidth + blockWidth * 3 / 2; ++x) {
            // The window reaches past the block and possibly past the texture, so positions are
            // wrapped before weights and kinds are looked up.
            const int tx = m_grid.wrapX(x);
            const int ty = m_grid.wrapY(y);
            const PvrtcGrid::Neighbourhood around = m_grid.neighbourhood(tx, ty);
            const float m = float(m_modulation.weight(tx, ty)) / 8.0f;
            const bool punchThrough = m_modulation.kind(tx, ty) == PvrtcModulation::PunchThrough;
            float own = 0;
            Rgba others = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const float w = float(around.weight[k]) * scale;
                if (around.block[k] == block) {
                    own += w;
                    continue;
                }
                const PvrtcColour& a = m_colourA[size_t(around.block[k])];
                const PvrtcColour& b = m_colourB[size_t(around.block[k])];
                // The share of the other blocks is fixed, so it is gathered here and subtracted
                // from the target below.
                for (int c = 0; c < 4; ++c)
                    others[c] += w * (float(a.value[c]) * (1 - m) + float(b.value[c]) * m);
            }
            // A pixel in which this block has no share says nothing about its colours.
            if (own <= 0)
                continue;
            // A pixel with half its colour from this block and weight 6 has m = 0.75, so u = 0.125
            // and v = 0.375.
            const double u = own * (1 - m), v = own * m;
            const Rgba& t = target(tx, ty);
            const double colourWeight = this->colourWeight(tx, ty);
            uu[0] += colourWeight * u * u;
            uv[0] += colourWeight * u * v;
            vv[0] += colourWeight * v * v;
            for (int c = 0; c < 3; ++c) {
                ur[c] += colourWeight * u * (t[c] - others[c]);
                vr[c] += colourWeight * v * (t[c] - others[c]);
            }
            if (punchThrough)
                continue; // its alpha is 0 whatever the colours are
            uu[1] += u * u;
            uv[1] += u * v;
            vv[1] += v * v;
            ur[3] += u * (t[3] - others[3]);
            vr[3] += v * (t[3] - others[3]);
        }
    }
    float low[4], high[4];
    for (int c = 0; c < 4; ++c) {
        const int set = c < 3 ? 0 : 1;
        const double currentA = m_colourA[size_t(block)].value[c];
        const double currentB = m_colourB[size_t(block)].value[c];
        // A light pull towards the current colours keeps the system solvable when all the
        // pixels use one weight.
        const double ridge = 1e-3 * (uu[set] + vv[set]) + 1e-6;
        // If every pixel is punch-through, the alpha sums are 0 and just the pull remains, so the
        // solution is the current alpha.
        const double a11 = uu[set] + ridge, a12 = uv[set], a22 = vv[set] + ridge;
        const double r1 = ur[c] + ridge * currentA, r2 = vr[c] + ridge * currentB;
        // Positive, since uu * vv is at least uv squared and the pull adds to both diagonal terms;
        // the divisions below need that.
        const double determinant = a11 * a22 - a12 * a12;
        low[c] = float(std::clamp((r1 * a22 - r2 * a12) / determinant, 0.0, 255.0));
        high[c] = float(std::clamp((a11 * r2 - a12 * r1) / determinant, 0.0, 255.0));
    }
    // Writing in place is possible because blocks running at the same time belong to one parity
    // class and do not read these colours.
    m_colourA[size_t(block)] = PvrtcColour::nearest(PvrtcColour::SlotA, low, m_options.alpha);
    m_colourB[size_t(block)] = PvrtcColour::nearest(PvrtcColour::SlotB, high, m_options.alpha);
}

// Pixel (0, 0) owns bits 0 and 1. Pixel (4, 2) is the eleventh stored one, after four in each of
// rows 0 and 1 and two in row 2, so it owns bits 20 and 21.
quint32 PvrtcEncoder::averagingBits(quint32 modulation, PvrtcModulation::Kind averaging)
{
    // Bit 0 clear averages all four neighbours; set, bit 20 picks above and below over left
    // and right. The decoder then copies bit 1 into bit 0 and, with bit 0 set, bit 21 into
    // bit 20, which is why those two pixels hold 0 or 3 only.
    if (averaging == PvrtcModulation::AverageAll)
        return modulation & ~1u;
    modulation |= 1u;
    return averaging == PvrtcModulation::AverageVertical ? modulation | (1u << 20) : modulation & ~(1u << 20);
}

// Writes the blocks from m_index, m_modeFlag, m_averaging and the two colours, so chooseModulation
// must have run for every block after the last colour change.
QByteArray PvrtcEncoder::pack() const
{
    QByteArray data(int(m_grid.dataSize()), '\0');
    quint8* out = reinterpret_cast<quint8*>(data.data());
    const int blockWidth = m_grid.blockWidth();
    for (int by = 0; by < m_grid.blocksY(); ++by) {
        for (int bx = 0; bx < m_grid.blocksX(); ++bx) {
            const size_t block = size_t(by * m_grid.blocksX() + bx);
            const bool modeFlag = m_modeFlag[block];
            quint32 modulation = 0;
            int stored = 0;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < blockWidth; ++x) {
                    const quint32 index = m_index[size_t((by * 4 + y) * m_grid.textureWidth() + bx * blockWidth + x)];
                    // At 4 bpp pixel (1, 2) goes to bits 18 and 19. At 2 bpp with the flag clear,
                    // pixel (3, 1) is bit 11; with it set, the stored pixels are packed one after
                    // another and the averaged ones take no bits.
                    if (blockWidth == 4)
                        modulation |= index << (2 * (x + 4 * y));
                    else if (!modeFlag)
                        modulation |= index << (x + 8 * y);
                    else if ((x + y) % 2 == 0)
                        modulation |= index << (2 * stored++);
                }
            }
            if (blockWidth == 8 && modeFlag)
                modulation = averagingBits(modulation, PvrtcModulation::Kind(m_averaging[block]));
            // The mask keeps bit 0 free for the mode flag, whatever colour A holds there.
            const quint32 colour = quint32(m_colourA[block].bits & 0xFFFE) | quint32(modeFlag)
                | quint32(m_colourB[block].bits) << 16;
            // The loops run in row order, but the decoder looks for each block at its Morton
            // position.
            quint8* target = out + quint64(m_grid.mortonIndex(bx, by)) * 8;
            writeLittleEndian32(target, modulation);
            writeLittleEndian32(target + 4, colour);
        }
    }
    return data;
}

} // namespace UniversalImageLoader
