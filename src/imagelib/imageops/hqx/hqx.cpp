#include "hqx.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Per-channel contributions to Y, U and V in 1/65536 units, so that a colour's
// YUV is three sums of table entries.
struct YuvTables
{
    int y[3][256];
    int u[3][256];
    int v[3][256];
};

const int thresholdY = 48 << 16;
const int thresholdU = 7 << 16;
const int thresholdV = 6 << 16;

YuvTables makeTables()
{
    static const double yWeights[3] = {0.299, 0.587, 0.114};
    static const double uWeights[3] = {-0.169, -0.331, 0.5};
    static const double vWeights[3] = {0.5, -0.419, -0.081};
    YuvTables tables{};
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value) {
            tables.y[channel][value] = int(yWeights[channel] * value * 65536.0);
            tables.u[channel][value] = int(uWeights[channel] * value * 65536.0);
            tables.v[channel][value] = int(vWeights[channel] * value * 65536.0);
        }
    }
    return tables;
}

const YuvTables& tables()
{
    static const YuvTables instance = makeTables();
    return instance;
}

struct Yuv
{
    int y, u, v;
};

Yuv toYuv(uint32_t rgb, const YuvTables& t)
{
    const int r = int(rgb >> 16) & 0xff, g = int(rgb >> 8) & 0xff, b = int(rgb) & 0xff;
    return {t.y[0][r] + t.y[1][g] + t.y[2][b], t.u[0][r] + t.u[1][g] + t.u[2][b], t.v[0][r] + t.v[1][g] + t.v[2][b]};
}

bool differ(const Yuv& a, const Yuv& b)
{
    return std::abs(a.y - b.y) > thresholdY || std::abs(a.u - b.u) > thresholdU || std::abs(a.v - b.v) > thresholdV;
}

// Per-channel weighted mean of three colours, rounded: (we * e + ws * (s1 + s2)) / total.
uint32_t blend(uint32_t e, uint32_t s1, uint32_t s2, int we, int ws, int shift)
{
    uint32_t result = 0;
    for (int bits = 0; bits < 24; bits += 8) {
        const int sum = we * int((e >> bits) & 0xff) + ws * (int((s1 >> bits) & 0xff) + int((s2 >> bits) & 0xff));
        result |= uint32_t(((sum + (1 << (shift - 1))) >> shift) & 0xff) << bits;
    }
    return result;
}

// One sub-pixel of the block of E, the one in the corner towards `corner`, between the
// neighbours `vertical` and `horizontal`; `oppositeVertical` and `oppositeHorizontal`
// are E's neighbours on the far sides.
struct Corner
{
    int vertical, horizontal, corner, oppositeVertical, oppositeHorizontal;
};

uint32_t subPixel(const uint32_t* colour, const Yuv* yuv, int e, const Corner& n)
{
    const Yuv& ye = yuv[e];
    if (!differ(ye, yuv[n.vertical]) || !differ(ye, yuv[n.horizontal]))
        return colour[e]; // a straight edge or the inside: stays sharp
    const uint32_t s1 = colour[n.vertical], s2 = colour[n.horizontal];
    const bool diagonalEdge = !differ(yuv[n.vertical], yuv[n.horizontal]);
    const bool solidBehind = !differ(ye, yuv[n.oppositeVertical]) && !differ(ye, yuv[n.oppositeHorizontal]);
    if (diagonalEdge && differ(ye, yuv[n.corner]) && solidBehind)
        return blend(colour[e], s1, s2, 2, 3, 3); // outer corner of a solid area: cut it round
    return blend(colour[e], s1, s2, 2, 1, 2);
}

} // namespace

void hqxInit()
{
    tables();
}

void hq2x_32(const uint32_t* src, uint32_t* dest, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const YuvTables& t = tables();
    std::vector<Yuv> yuv(size_t(width) * size_t(height));
    for (size_t i = 0; i < yuv.size(); ++i)
        yuv[i] = toYuv(src[i], t);
    const size_t destWidth = size_t(width) * 2;
    for (int y = 0; y < height; ++y) {
        const int up = std::max(y - 1, 0) * width, row = y * width, down = std::min(y + 1, height - 1) * width;
        uint32_t* top = dest + size_t(y) * 2 * destWidth;
        uint32_t* bottom = top + destWidth;
        for (int x = 0; x < width; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, width - 1);
            const int a = up + left, b = up + x, c = up + right;
            const int d = row + left, e = row + x, f = row + right;
            const int g = down + left, h = down + x, i = down + right;
            top[2 * x] = subPixel(src, yuv.data(), e, {b, d, a, h, f});
            top[2 * x + 1] = subPixel(src, yuv.data(), e, {b, f, c, h, d});
            bottom[2 * x] = subPixel(src, yuv.data(), e, {h, d, g, b, f});
            bottom[2 * x + 1] = subPixel(src, yuv.data(), e, {h, f, i, b, d});
        }
    }
}
