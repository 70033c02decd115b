#pragma once

#include "imagelib/codecs/Image.h"

namespace UniversalImageLoader {

// Decodes PVRTC 2 and 4 bpp data (see PvrtcGrid, PvrtcColour and PvrtcModulation for the
// layout). Each block is 8 bytes: the modulation word, then the colour word, both
// little-endian; bit 0 of the colour word is the block's mode flag.
class PvrtcDecoder
{
public:
    // Fills image (already sized; sides powers of two) from data. False when the size is not
    // valid for PVRTC or data is shorter than the texture needs.
    static bool decode(const quint8* data, quint64 size, bool twoBpp, Image& image);
};

} // namespace UniversalImageLoader
