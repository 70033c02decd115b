#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the PNG files most sprites are, 8-bit samples (or fewer bits of grey or
// palette indexes) without interlacing, without libpng: the image data is inflated in
// one call into the image's own buffer and unfiltered and expanded to 32 bits in place,
// where libpng copies every row several times on the way. Any other file, and any file
// that is not exactly well formed, is declined, and libpng reads it, so that its reading
// and its messages stay the reference.
class PngDirectDecoder
{
public:
    // The image as libpng decodes it (ARGB32, or RGB32 without alpha or transparency),
    // or false when the file is left to libpng.
    static bool decode(const QByteArray& data, QImage* image);
};
