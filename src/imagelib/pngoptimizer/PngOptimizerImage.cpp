/*
 * Computes row sizes, owns the pixel block that the row pointers refer to, and presents stored
 * chunks as libpng records. Dimensions and format must be set before allocateRows(), which derives
 * the stride from them.
 */
#include "PngOptimizerImage.h"

#include <algorithm>
#include <cstring>
#include <new>

int PngOptimizerImage::channels() const
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 0;
    }
}

size_t PngOptimizerImage::rowBytesFor(int bitsPerPixel) const
{
    // Rounds up to whole bytes: 10 pixels of 1 bit give 17 / 8 = 2.
    return (size_t(width) * size_t(bitsPerPixel) + 7) / 8;
}

void PngOptimizerImage::allocateRows()
{
    const size_t stride = rowBytes();
    // Dividing avoids the overflow that stride * height could cause.
    if (height != 0 && stride > SIZE_MAX / height)
        throw std::bad_alloc();
    // calloc hands out zero pages lazily, so rows that a broken stream never fills cost nothing.
    m_pixels.reset(static_cast<png_bytep>(std::calloc(std::max<size_t>(1, stride * height), 1)));
    if (!m_pixels)
        throw std::bad_alloc();
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = m_pixels.get() + size_t(y) * stride;
}

void PngOptimizerImage::clear()
{
    *this = PngOptimizerImage();
}

std::vector<png_unknown_chunk> PngOptimizerImage::unknownChunkRecords() const
{
    std::vector<png_unknown_chunk> records(unknownChunks.size());
    for (size_t i = 0; i < unknownChunks.size(); ++i) {
        const PngRawChunk& chunk = unknownChunks[i];
        std::memcpy(records[i].name, chunk.name, sizeof(records[i].name));
        // The record borrows the chunk's bytes, so it is valid only while unknownChunks stays
        // unchanged.
        records[i].data = const_cast<png_bytep>(chunk.data.data());
        records[i].size = chunk.data.size();
        records[i].location = chunk.location;
    }
    return records;
}
