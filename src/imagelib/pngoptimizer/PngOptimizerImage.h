#pragma once

#include <png.h>

#include <cstdlib>
#include <memory>
#include <vector>

// One ancillary chunk that travels to the output byte for byte.
struct PngRawChunk
{
    png_byte name[5] = {0, 0, 0, 0, 0};
    std::vector<png_byte> data;
    png_byte location = 0;   // PNG_HAVE_IHDR, PNG_HAVE_PLTE or PNG_AFTER_IDAT
};

// The decoded image of one optimisation: rows without transformations (samples big-endian,
// channels in PNG order) and the chunks that depend on the pixel format.
class PngOptimizerImage
{
public:
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = -1;
    int interlaceMethod = PNG_INTERLACE_NONE;
    int compressionMethod = PNG_COMPRESSION_TYPE_BASE;
    int filterMethod = PNG_FILTER_TYPE_BASE;

    std::vector<png_bytep> rows;

    std::vector<png_color> palette;      // PLTE; may also be a suggested palette of RGB images
    bool hasTrns = false;
    std::vector<png_byte> trnsAlpha;     // palette images
    png_color_16 trnsColor = {};         // grey and RGB images
    bool hasBkgd = false;
    png_color_16 bkgd = {};
    std::vector<png_uint_16> hist;       // empty when there is no hIST
    bool hasSbit = false;
    png_color_8 sbit = {};
    std::vector<PngRawChunk> unknownChunks;

    int channels() const;
    int pixelDepth() const { return channels() * bitDepth; }
    size_t rowBytes() const { return rowBytesFor(pixelDepth()); }
    size_t rowBytesFor(int bitsPerPixel) const;
    bool hasColor() const { return (colorType & PNG_COLOR_MASK_COLOR) != 0; }
    bool hasAlpha() const { return (colorType & PNG_COLOR_MASK_ALPHA) != 0; }
    bool isPalette() const { return colorType == PNG_COLOR_TYPE_PALETTE; }

    // Zero-filled rows of the current row size; the image owns them.
    void allocateRows();
    void clear();

    std::vector<png_unknown_chunk> unknownChunkRecords() const;

private:
    struct FreeDeleter
    {
        void operator()(png_bytep p) const { std::free(p); }
    };
    std::unique_ptr<png_byte, FreeDeleter> m_pixels;
};
