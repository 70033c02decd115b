#pragma once

#include <QtGlobal>

namespace UniversalImageLoader {

// Finds a good ETC1 encoding of one 4 x 4 block. Both orientations are tried, each in
// differential and in individual mode; for every half block each modifier table is tried with
// a base colour that is refined from the half's average towards the colour that centres the
// chosen modifiers on the pixels. Errors weigh green 6, red 3, blue 1.
class Etc1BlockEncoder
{
public:
    // pixels: 16 RGB triplets in row order; mask bit x + 4y marks the pixels that count.
    Etc1BlockEncoder(const quint8* pixels, quint32 mask);

    // The block as (high word << 32) | low word.
    quint64 encode() const;

private:
    struct Half
    {
        int count = 0;
        quint8 rgb[8][3] = {};
        quint8 pixelNumber[8] = {}; // k = y + 4x
    };

    struct HalfFit
    {
        int base[3] = {};  // quantised to 4 or 5 bits
        int table = 0;
        quint32 indexBits = 0; // bits this half sets in the low word
        quint32 error = 0xFFFFFFFFu;
    };

    struct BlockFit
    {
        quint32 high = 0;
        quint32 low = 0;
        quint64 error = ~quint64(0);
    };

    struct Box
    {
        int low[3];
        int high[3];
    };

    BlockFit encodeOrientation(int flip) const;
    BlockFit differentialFit(const Half& first, const Half& second, int flip, bool* constrained) const;
    BlockFit individualFit(const Half& first, const Half& second, int flip) const;

    static HalfFit fitHalf(const Half& half, int bits, const Box& box);
    static quint32 tryTable(const Half& half, int bits, const int base[3], int table, quint32* indexBits, int* modifierSum);
    static int nearestModifier(const int colour[3], int table, const quint8* pixel);
    static int nearestCandidate(const int candidates[4][3], const quint8* pixel, int* error);
    static Box fullBox(int bits);

    Half m_halves[2][2]; // [flip][half]
};

} // namespace UniversalImageLoader
