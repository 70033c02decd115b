#pragma once

#include "PvrtcGrid.h"

#include <QtGlobal>

#include <vector>

namespace UniversalImageLoader {

// The per-pixel blend between a block's colours A and B, as a weight w of 0 to 8 for
// (A * (8 - w) + B * w) / 8, held for every pixel of the texture area.
//
// 4 bpp: two bits per pixel, pixel (x, y) of a block in bits 2(x + 4y) and up. Mode 0 maps
// them to 0, 3, 5, 8; mode 1 (punch-through) to 0, 4, 4 with alpha 0, 8.
// 2 bpp, mode 0: one bit per pixel, bit x + 8y, for 0 or 8.
// 2 bpp, mode 1: two bits each for the pixels with x + y even, in row order, mapped to
// 0, 3, 5, 8; each other pixel averages its stored neighbours: all four when bit 0 is clear,
// else left and right when bit 20 is clear, above and below when it is set. Bit 0 then takes
// the value of bit 1, and in the last two cases bit 20 that of bit 21.
class PvrtcModulation
{
public:
    enum Kind : quint8 { Stored, PunchThrough, AverageAll, AverageHorizontal, AverageVertical };

    explicit PvrtcModulation(const PvrtcGrid& grid);

    int weight(int x, int y) const { return m_weight[index(x, y)]; }
    Kind kind(int x, int y) const { return Kind(m_kind[index(x, y)]); }
    void set(int x, int y, int weight, Kind kind)
    {
        m_weight[index(x, y)] = quint8(weight);
        m_kind[index(x, y)] = kind;
    }

    // Unpacks one block's modulation word.
    void unpackBlock(int blockX, int blockY, quint32 word, bool modeFlag);
    // Fills the averaged pixels of 2 bpp mode 1 blocks from their neighbours.
    void resolveAverages();
    // The weight an averaged pixel gets from its neighbours' current weights.
    int averagedWeight(int x, int y, Kind kind) const;

    static int storedWeight(int index) { return StandardWeights[index & 3]; }

    static constexpr int StandardWeights[4] = {0, 3, 5, 8};

private:
    size_t index(int x, int y) const { return size_t(m_grid.wrapY(y) * m_grid.textureWidth() + m_grid.wrapX(x)); }
    void unpack4bpp(int left, int top, quint32 word, bool punchThrough);
    void unpack2bpp(int left, int top, quint32 word, bool interpolated);

    PvrtcGrid m_grid;
    std::vector<quint8> m_weight;
    std::vector<quint8> m_kind;
};

} // namespace UniversalImageLoader
