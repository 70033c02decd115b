/*
 * Turns modulation words into per-pixel weights in two passes. unpackBlock() writes the stored
 * weights and marks the averaged pixels with a kind and weight 0; resolveAverages() fills those in
 * and must wait until every block is unpacked, since neighbours may lie in other blocks.
 */
#include "PvrtcModulation.h"

namespace UniversalImageLoader {

constexpr int PvrtcModulation::StandardWeights[4];

PvrtcModulation::PvrtcModulation(const PvrtcGrid& grid)
    : m_grid(grid)
    , m_weight(size_t(grid.textureWidth()) * size_t(grid.textureHeight()), 0)
    , m_kind(m_weight.size(), Stored)
{
}

void PvrtcModulation::unpackBlock(int blockX, int blockY, quint32 word, bool modeFlag)
{
    const int left = blockX * m_grid.blockWidth();
    const int top = blockY * 4;
    if (m_grid.blockWidth() == 4)
        unpack4bpp(left, top, word, modeFlag);
    else
        unpack2bpp(left, top, word, modeFlag);
}

void PvrtcModulation::unpack4bpp(int left, int top, quint32 word, bool punchThrough)
{
    static const int punchWeights[4] = {0, 4, 4, 8};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int value = int(word >> (2 * (x + 4 * y))) & 3;
            if (punchThrough)
                set(left + x, top + y, punchWeights[value], value == 2 ? PunchThrough : Stored);
            else
                set(left + x, top + y, StandardWeights[value], Stored);
        }
    }
}

void PvrtcModulation::unpack2bpp(int left, int top, quint32 word, bool interpolated)
{
    if (!interpolated) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                set(left + x, top + y, (word >> (x + 8 * y)) & 1 ? 8 : 0, Stored);
        return;
    }
    Kind averaging = AverageAll;
    // Bits 0 and 20 select the averaging here, so they must be read before they are overwritten
    // below. Afterwards the pairs they belong to can only be 0 or 3, that is weight 0 or 8.
    if (word & 1) {
        averaging = word & (1u << 20) ? AverageVertical : AverageHorizontal;
        word = word & (1u << 21) ? word | (1u << 20) : word & ~(1u << 20);
    }
    word = word & 2 ? word | 1u : word & ~1u;
    int stored = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            if ((x + y) & 1) {
                set(left + x, top + y, 0, averaging);
                continue;
            }
            set(left + x, top + y, StandardWeights[(word >> (2 * stored)) & 3], Stored);
            ++stored;
        }
    }
}

void PvrtcModulation::resolveAverages()
{
    // Writing in place is order-independent: after unpacking, averaged pixels have x + y odd,
    // their neighbours have it even, and even sides keep this true across the wrap.
    for (int y = 0; y < m_grid.textureHeight(); ++y)
        for (int x = 0; x < m_grid.textureWidth(); ++x) {
            const Kind k = kind(x, y);
            if (k == AverageAll || k == AverageHorizontal || k == AverageVertical)
                m_weight[index(x, y)] = quint8(averagedWeight(x, y, k));
        }
}

int PvrtcModulation::averagedWeight(int x, int y, Kind kind) const
{
    const int horizontal = weight(x - 1, y) + weight(x + 1, y);
    const int vertical = weight(x, y - 1) + weight(x, y + 1);
    switch (kind) {
    case AverageHorizontal:
        return (horizontal + 1) / 2;
    case AverageVertical:
        return (vertical + 1) / 2;
    default:
        // Halves round up: neighbours 0, 3, 5 and 8 give (16 + 2) / 4 = 4.
        return (horizontal + vertical + 2) / 4;
    }
}

} // namespace UniversalImageLoader
