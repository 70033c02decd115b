#pragma once

#include "PvrPixelFormat.h"

#include <QtGlobal>

namespace UniversalImageLoader {

// A pixel type of the legacy PVR header (file format version 2) and what the header holds for
// it. dataFormat is the layout of the stored data in PvrPixelFormat's terms; it equals the
// requested format except for alpha-intensity, which legacy files store as the bytes
// intensity, alpha (GL_LUMINANCE_ALPHA order) although it is requested as 'a', 'i'. The masks
// are the ones readers of these files expect; for RGB 888 they name red 0xFF0000 although the
// data holds the bytes R, G, B (GL_RGB order), as for RGBA 8888.
struct PvrLegacyFormat
{
    quint64 pixelId;
    quint32 type;
    bool alphaFlag;
    quint32 bitsPerPixel;
    quint32 mask[4]; // red, green, blue, alpha
    quint64 dataFormat;

    static constexpr quint32 AlphaFlag = 0x8000;
    static constexpr quint32 FlippedFlag = 0x10000;
    static constexpr quint32 TypeMask = 0xFF;

    // The writable type for a pixel id, or null when the id has none.
    static const PvrLegacyFormat* forPixelId(quint64 pixelId);
    // The layout of the data of a legacy type, or an id without support for unknown types.
    // Reading also knows intensity 8 (0x16), alpha 8 (0x1B) and ETC1 (0x36).
    static PvrPixelFormat dataFormatOfType(quint32 type);
};

} // namespace UniversalImageLoader
