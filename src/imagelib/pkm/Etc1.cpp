/*
 * Compresses RGB pixels to ETC1 and back, and reads and writes the PKM header. The image is cut
 * into 4 x 4 blocks of 8 bytes, stored left to right and top to bottom. encodeImage hands each row
 * of blocks to parallelMap as its own job, and encodeBlock leaves the search for the best block to
 * Etc1BlockEncoder. decodeImage walks the same block order in a plain loop. The image functions do
 * not touch the header, so callers must place it and skip it themselves.
 */
#include "Etc1.h"

#include "Etc1BlockEncoder.h"
#include "Etc1Tables.h"
#include "imagelib/ParallelMap.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace UniversalImageLoader {
namespace Etc1 {

namespace {

quint32 readBigEndian32(const quint8* in)
{
    return quint32(in[0]) << 24 | quint32(in[1]) << 16 | quint32(in[2]) << 8 | in[3];
}

void writeBigEndian32(quint8* out, quint32 value)
{
    out[0] = quint8(value >> 24);
    out[1] = quint8(value >> 16);
    out[2] = quint8(value >> 8);
    out[3] = quint8(value);
}

quint16 readBigEndian16(const quint8* in)
{
    return quint16(in[0] << 8 | in[1]);
}

void writeBigEndian16(quint8* out, quint32 value)
{
    out[0] = quint8(value >> 8);
    out[1] = quint8(value);
}

quint32 roundUpToBlock(quint32 side)
{
    // 5 gives 8, while 8 stays 8.
    return quint32((quint64(side) + 3) & ~quint64(3));
}

void readPixel(const quint8* in, int pixelSize, quint8* rgb)
{
    if (pixelSize == 3) {
        std::copy(in, in + 3, rgb);
        return;
    }
    // Two-byte pixels are little-endian with 5 bits of red, 6 of green and 5 of blue. Green
    // repeats its top bits at the bottom, so 63 becomes 255 and 32 becomes 130.
    const int value = in[0] | in[1] << 8;
    rgb[0] = quint8(expand5((value >> 11) & 31));
    rgb[1] = quint8(((value >> 5) & 63) << 2 | ((value >> 5) & 63) >> 4);
    rgb[2] = quint8(expand5(value & 31));
}

void writePixel(const quint8* rgb, int pixelSize, quint8* out)
{
    if (pixelSize == 3) {
        std::copy(rgb, rgb + 3, out);
        return;
    }
    // Keeps the top bits of each channel, so a pixel expanded by readPixel returns to its original
    // two bytes.
    const int value = (rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3;
    out[0] = quint8(value);
    out[1] = quint8(value >> 8);
}

// Mask bit x + 4y for the pixels of a block that lie inside the image.
quint32 validPixelMask(quint32 validColumns, quint32 validRows)
{
    // Both tables are indexed by a count from 0 to 4. Three columns and two rows give 0x7777 &
    // 0xFF = 0x77, which is bits 0 to 2 and 4 to 6.
    static const quint32 rowMasks[5] = {0x0, 0xF, 0xFF, 0xFFF, 0xFFFF};
    static const quint32 columnMasks[5] = {0x0, 0x1111, 0x3333, 0x7777, 0xFFFF};
    return rowMasks[std::min(validRows, 4u)] & columnMasks[std::min(validColumns, 4u)];
}

void encodeBlockRow(const quint8* in, quint32 width, quint32 height, int pixelSize, int stride, quint32 blockRow,
                    quint8* out)
{
    const quint32 y = blockRow * 4;
    const quint32 validRows = std::min(4u, height - y);
    // The position follows from the row number alone, so each job writes its own stretch of out
    // and the jobs need no lock. At width 10 a row has 3 blocks, so row 2 starts after 6 blocks.
    quint8* target = out + quint64(blockRow) * (roundUpToBlock(width) / 4) * BlockBytes;
    for (quint32 x = 0; x < width; x += 4) {
        const quint32 validColumns = std::min(4u, width - x);
        // Places beyond the right or bottom edge stay zero, and the mask tells the encoder which
        // pixels are real.
        quint8 block[16 * 3] = {};
        for (quint32 row = 0; row < validRows; ++row) {
            // The offset is computed in 64 bits so that large images do not overflow it.
            const quint8* line = in + qint64(y + row) * stride + qint64(x) * pixelSize;
            for (quint32 column = 0; column < validColumns; ++column)
                readPixel(line + column * pixelSize, pixelSize, block + 3 * (column + 4 * row));
        }
        encodeBlock(block, validPixelMask(validColumns, validRows), target);
        target += BlockBytes;
    }
}

} // namespace

quint64 encodedSize(quint32 width, quint32 height)
{
    // Half a byte per pixel of the padded size, without the header: 10 x 6 is padded to 12 x 8 and
    // takes 48 bytes.
    return quint64(roundUpToBlock(width)) * roundUpToBlock(height) / 2;
}

int encodeImage(const quint8* in, quint32 width, quint32 height, int pixelSize, int stride, quint8* out)
{
    if (pixelSize != 2 && pixelSize != 3)
        return -1;
    // A list of the row numbers 0, 1, 2 and so on, one item of work for each row of blocks.
    std::vector<quint32> blockRows(roundUpToBlock(height) / 4);
    std::iota(blockRows.begin(), blockRows.end(), 0u);
    parallelMap(blockRows, [=](quint32 blockRow) {
        encodeBlockRow(in, width, height, pixelSize, stride, blockRow, out);
    });
    return 0;
}

int decodeImage(const quint8* in, quint8* out, quint32 width, quint32 height, int pixelSize, int stride)
{
    if (pixelSize != 2 && pixelSize != 3)
        return -1;
    for (quint32 y = 0; y < height; y += 4) {
        const quint32 validRows = std::min(4u, height - y);
        for (quint32 x = 0; x < width; x += 4) {
            const quint32 validColumns = std::min(4u, width - x);
            // The whole block is decoded here first and just the pixels inside the image are
            // copied on, so out needs no room for the padding.
            quint8 block[16 * 3];
            decodeBlock(in, block);
            in += BlockBytes;
            for (quint32 row = 0; row < validRows; ++row) {
                quint8* line = out + qint64(y + row) * stride + qint64(x) * pixelSize;
                for (quint32 column = 0; column < validColumns; ++column)
                    writePixel(block + 3 * (column + 4 * row), pixelSize, line + column * pixelSize);
            }
        }
    }
    return 0;
}

// pixels holds 16 RGB triples row by row, and bit x + 4y of mask belongs to pixel (x, y). The
// upper half of the 64-bit result is stored first.
void encodeBlock(const quint8* pixels, quint32 mask, quint8* out)
{
    const quint64 block = Etc1BlockEncoder(pixels, mask).encode();
    writeBigEndian32(out, quint32(block >> 32));
    writeBigEndian32(out + 4, quint32(block));
}

void decodeBlock(const quint8* in, quint8* pixels)
{
    // The high word holds the two base colours, the modifier rows and two mode bits; the low word
    // holds the pixel indexes.
    const quint32 high = readBigEndian32(in);
    const quint32 low = readBigEndian32(in + 4);
    int base[2][3];
    const int shifts[3] = {24, 16, 8};
    for (int c = 0; c < 3; ++c) {
        const int field = int(high >> shifts[c]) & 0xFF;
        // With this bit set, a field is a 5-bit colour and a signed 3-bit difference; otherwise it
        // is two 4-bit colours. The field 0x8E gives 17 and 6 - 8 = -2, so the codes are 17 and
        // 15.
        if (high & 2) {
            const int first = field >> 3;
            const int difference = (field & 7) >= 4 ? (field & 7) - 8 : (field & 7);
            base[0][c] = expand5(first);
            // The mask wraps sums outside 0 to 31, so expand5 receives a 5-bit code even from
            // damaged data.
            base[1][c] = expand5((first + difference) & 31);
        } else {
            base[0][c] = expand4(field >> 4);
            base[1][c] = expand4(field & 15);
        }
    }
    const int rows[2] = {int(high >> 5) & 7, int(high >> 2) & 7};
    const bool flip = high & 1;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // flip splits the block into top and bottom halves, otherwise into left and right
            // ones.
            const int half = flip ? (y >= 2) : (x >= 2);
            // Indexes are stored column by column but pixels are written row by row. For x = 1 and
            // y = 2 the index bits are 6 and 22, while the pixel is number 9.
            const int k = y + 4 * x;
            const int index = int((low >> k) & 1) | int((low >> (k + 16)) & 1) << 1;
            const int m = modifier(rows[half], index);
            quint8* pixel = pixels + 3 * (x + 4 * y);
            for (int c = 0; c < 3; ++c)
                pixel[c] = quint8(clampByte(base[half][c] + m));
        }
    }
}

// Writes 16 bytes: the magic text, a zero type, the padded size and then the real size. Sizes are
// stored in 16 bits, so sides must not exceed 65535 even after padding.
void writePkmHeader(quint8* out, quint32 width, quint32 height)
{
    std::copy_n("PKM 10", 6, out);
    writeBigEndian16(out + 6, 0);
    writeBigEndian16(out + 8, roundUpToBlock(width));
    writeBigEndian16(out + 10, roundUpToBlock(height));
    writeBigEndian16(out + 12, width);
    writeBigEndian16(out + 14, height);
}

bool isValidPkmHeader(const quint8* header)
{
    if (!std::equal(header, header + 6, "PKM 10") || readBigEndian16(header + 6) != 0)
        return false;
    // Subtracting as signed int makes a padded side smaller than the real one negative, so it is
    // rejected. A width of 10 stored with 12 gives 2 and passes.
    const int widthPadding = readBigEndian16(header + 8) - int(pkmWidth(header));
    const int heightPadding = readBigEndian16(header + 10) - int(pkmHeight(header));
    return widthPadding >= 0 && widthPadding <= 3 && heightPadding >= 0 && heightPadding <= 3;
}

quint32 pkmWidth(const quint8* header)
{
    return readBigEndian16(header + 12);
}

quint32 pkmHeight(const quint8* header)
{
    return readBigEndian16(header + 14);
}

} // namespace Etc1
} // namespace UniversalImageLoader
