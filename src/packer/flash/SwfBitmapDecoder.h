#pragma once

#include <QByteArray>
#include <QImage>

class SwfStream;

// Decodes the bitmap characters of a movie into premultiplied ARGB images. Every decoder
// returns a null image for damaged data or for a bitmap larger than maxSide pixels on a
// side or maxPixels in all.
class SwfBitmapDecoder
{
public:
    static constexpr int maxSide = 8191;
    static constexpr qint64 maxPixels = 16777215;

    static bool sizeAllowed(int width, int height);

    // DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2), after the id.
    static QImage decodeLossless(SwfStream& stream, int version);
    // DefineBits with the movie's JPEGTables, or DefineBitsJPEG2 with empty tables. The
    // data may also hold a PNG or GIF image.
    static QImage decodeJpeg(const QByteArray& data, const QByteArray& tables = QByteArray());
    // DefineBitsJPEG3, or DefineBitsJPEG4 with deblocking, after the id: the image and a
    // compressed alpha plane.
    static QImage decodeJpegWithAlpha(SwfStream& stream, bool hasDeblocking);

    // One well-formed JPEG stream from the variants movies store: tables and image in
    // separate streams, stray end-and-start marker pairs before the image data.
    static QByteArray joinJpegStreams(const QByteArray& tables, const QByteArray& image);

private:
    static QImage readImage(const QByteArray& data);
    static QImage applyAlpha(const QImage& image, const QByteArray& compressedAlpha);
};
