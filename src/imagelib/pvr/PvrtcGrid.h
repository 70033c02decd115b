#pragma once

#include <QtGlobal>

namespace UniversalImageLoader {

// Block geometry of a PVRTC texture. Blocks are 4 x 4 pixels at 4 bpp and 8 x 4 at 2 bpp;
// a texture has at least 2 x 2 blocks and sides that are powers of two. Blocks are stored in
// Morton order: the bits of the block row and column are interleaved, the row's bit lowest;
// when one side has more blocks, its remaining high bits follow.
//
// Each block's two colours act as samples at the block's centre; a pixel blends the four
// nearest samples bilinearly, and the texture wraps around at its edges.
class PvrtcGrid
{
public:
    // The four blocks that shape a pixel and their weights; the weights add up to weightSum().
    struct Neighbourhood
    {
        int block[4]; // index into a row-major block array
        int weight[4];
    };

    PvrtcGrid(quint32 width, quint32 height, bool twoBpp);

    static bool isPowerOfTwo(quint32 value) { return value && !(value & (value - 1)); }
    // PVRTC needs sides that are powers of two.
    static bool isValidSize(quint32 width, quint32 height) { return isPowerOfTwo(width) && isPowerOfTwo(height); }

    int blockWidth() const { return m_blockWidth; }
    int blockHeight() const { return 4; }
    int blocksX() const { return m_blocksX; }
    int blocksY() const { return m_blocksY; }
    int blockCount() const { return m_blocksX * m_blocksY; }
    // The area the blocks cover, at least the image.
    int textureWidth() const { return m_blocksX * m_blockWidth; }
    int textureHeight() const { return m_blocksY * 4; }
    int pixelsPerBlock() const { return m_blockWidth * 4; }
    int weightSum() const { return m_blockWidth * 4; }
    quint64 dataSize() const { return quint64(blockCount()) * 8; }

    // Wraps a pixel position into the texture area; any int works, negative ones too.
    int wrapX(int x) const { return x & (textureWidth() - 1); }
    int wrapY(int y) const { return y & (textureHeight() - 1); }

    quint32 mortonIndex(int blockX, int blockY) const;
    Neighbourhood neighbourhood(int x, int y) const;

private:
    int m_blockWidth;
    int m_blocksX;
    int m_blocksY;
};

} // namespace UniversalImageLoader
