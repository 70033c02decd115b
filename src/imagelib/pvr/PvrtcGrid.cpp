/*
 * Turns image sizes into block counts, block positions into storage order, and pixels into the
 * four blocks that shape them. All methods work from the counts fixed in the constructor, and
 * their masks hold only while those counts are powers of two.
 */
#include "PvrtcGrid.h"

#include <algorithm>

namespace UniversalImageLoader {

PvrtcGrid::PvrtcGrid(quint32 width, quint32 height, bool twoBpp)
    : m_blockWidth(twoBpp ? 8 : 4)
    , m_blocksX(int(std::max<quint32>(2, (width + quint32(m_blockWidth) - 1) / quint32(m_blockWidth))))
    , m_blocksY(int(std::max<quint32>(2, (height + 3) / 4)))
{
}

quint32 PvrtcGrid::mortonIndex(int blockX, int blockY) const
{
    const int shorter = std::min(m_blocksX, m_blocksY);
    quint32 index = 0;
    int shift = 0;
    for (int bit = 1; bit < shorter; bit <<= 1, ++shift) {
        if (blockY & bit)
            index |= 1u << (2 * shift);
        if (blockX & bit)
            index |= 1u << (2 * shift + 1);
    }
    // The loop has used up the bits both sides share. With 4 x 2 blocks, block (3, 1) gets 3 from
    // one interleaved pair, then rest = 3 >> 1 = 1 adds 4, giving 7.
    const quint32 rest = quint32(m_blocksX > m_blocksY ? blockX : blockY) >> shift;
    return index | rest << (2 * shift);
}

PvrtcGrid::Neighbourhood PvrtcGrid::neighbourhood(int x, int y) const
{
    // Shift by half a block so that the block centres fall on whole positions; block counts
    // are powers of two, so masks wrap around the texture.
    const int shiftedX = wrapX(x - m_blockWidth / 2);
    const int shiftedY = wrapY(y - 2);
    const int blockShift = m_blockWidth == 8 ? 3 : 2;
    const int left = shiftedX >> blockShift;
    const int top = shiftedY >> 2;
    // At 4 bpp, pixel x = 0 shifts to -2 and wraps into the last column with fx = 2, so that
    // column and column 0 count half each.
    const int right = (left + 1) & (m_blocksX - 1);
    const int bottom = (top + 1) & (m_blocksY - 1);
    const int fx = shiftedX & (m_blockWidth - 1);
    const int fy = shiftedY & 3;
    Neighbourhood result;
    result.block[0] = top * m_blocksX + left;
    result.block[1] = top * m_blocksX + right;
    result.block[2] = bottom * m_blocksX + left;
    result.block[3] = bottom * m_blocksX + right;
    result.weight[0] = (m_blockWidth - fx) * (4 - fy);
    result.weight[1] = fx * (4 - fy);
    result.weight[2] = (m_blockWidth - fx) * fy;
    result.weight[3] = fx * fy;
    return result;
}

} // namespace UniversalImageLoader
