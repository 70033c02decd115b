#pragma once

#include <QtGlobal>

namespace UniversalImageLoader {
namespace Etc1 {

// The intensity modifier table: per row the small and the large value. Index 0 adds the small
// value, 1 the large one, 2 subtracts the small one and 3 the large one.
constexpr int ModifierRows[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};

inline int modifier(int row, int index)
{
    const int value = ModifierRows[row][index & 1];
    return index & 2 ? -value : value;
}

inline int clampByte(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

inline int expand4(int v) { return v * 17; }
inline int expand5(int v) { return (v << 3) | (v >> 2); }
inline int expandBits(int v, int bits) { return bits == 4 ? expand4(v) : expand5(v); }

inline int reduceTo5(int c) { return (c * 31 + 128 + ((c * 31) >> 8)) >> 8; }
inline int reduceTo4(int c) { return (c * 15 + 128 + ((c * 15) >> 8)) >> 8; }
inline int reduceBits(int c, int bits) { return bits == 4 ? reduceTo4(c) : reduceTo5(c); }

} // namespace Etc1
} // namespace UniversalImageLoader
