#pragma once

#include "PvrPixelFormat.h"
#include "imagelib/codecs/Image.h"

#include <QByteArray>

namespace UniversalImageLoader {

// Converts an 8-bit RGBA image to the surface data of a PVR pixel format and back.
class PvrTranscoder
{
public:
    // Empty when the format cannot be written (ETC1 and unsupported ids) or PVRTC gets sides
    // that are not powers of two. premultiplied tells the PVRTC encoder that transparent
    // pixels must stay black.
    static QByteArray encode(const Image& image, PvrPixelFormat format, bool premultiplied);

    // Fills image (already sized) from data holding at least format.dataSize of its size.
    static bool decode(const quint8* data, quint64 size, PvrPixelFormat format, Image& image);

    // Turns the image upside down; PVR files may store their rows from the bottom up.
    static void flipRows(Image& image);
};

} // namespace UniversalImageLoader
