#pragma once

#include "PvrPixelFormat.h"
#include "imagelib/codecs/Image.h"

#include <QByteArray>

namespace UniversalImageLoader {

// Converts between 8-bit RGBA images and the uncompressed PVR pixel formats, in the byte
// order PvrPixelFormat documents. Channels are reduced to their width by rounding to the
// nearest level, so that a colour already reduced to those levels converts back unchanged.
class PvrPixelConverter
{
public:
    // The surface data of the image in the format; empty when the format is not a supported
    // uncompressed one.
    static QByteArray fromRgba(const Image& image, PvrPixelFormat format);

    // Fills image (already sized) from data, which must hold format.dataSize of the image's
    // size. Returns false for an unsupported format or too little data.
    static bool toRgba(const quint8* data, quint64 size, PvrPixelFormat format, Image& image);

private:
    static quint32 packPixel(const Color32& colour, PvrPixelFormat format);
    static Color32 unpackPixel(quint32 value, PvrPixelFormat format);
};

} // namespace UniversalImageLoader
