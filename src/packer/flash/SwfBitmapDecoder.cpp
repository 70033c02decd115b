/*
 * Decodes the bitmaps of a movie into premultiplied images along two paths. Lossless data is
 * inflated to a size computed beforehand from its format and dimensions, then unpacked by the fill
 * function of that format; those functions do not check lengths themselves and rely on that size.
 * JPEG data is joined with its tables into one stream, read by Qt and, where present, combined
 * with a separate alpha plane. Data that cannot be decoded gives a null image, while an unusable
 * alpha plane only leaves the image as it was.
 */
#include "SwfBitmapDecoder.h"

#include "SwfInflater.h"
#include "SwfStream.h"

#include <QBuffer>
#include <QImageReader>

namespace {

enum LosslessFormat {
    ColorMapped8 = 3,
    Rgb15 = 4,
    Argb32 = 5,
};

// Lossless rows are padded to whole 32-bit words.
int paddedRow(int bytes)
{
    // A row of 5 bytes takes 8, and a row of 8 stays at 8.
    return (bytes + 3) & ~3;
}

quint8 at(const QByteArray& data, qint64 index)
{
    return quint8(data.at(int(index)));
}

// The colours are taken as premultiplied already and only capped, because no channel may exceed
// alpha in that format: red 120 with alpha 100 becomes 100.
QRgb premultipliedPixel(int alpha, int red, int green, int blue)
{
    return qRgba(qMin(red, alpha), qMin(green, alpha), qMin(blue, alpha), alpha);
}

// Version 1 entries are three bytes without alpha; the others are four bytes with alpha last,
// unlike the pixels in fillArgb32(), where it comes first.
QRgb paletteEntry(const QByteArray& pixels, int entry, int version)
{
    const int size = version == 1 ? 3 : 4;
    const qint64 offset = qint64(entry) * size;
    if (version == 1)
        return qRgb(at(pixels, offset), at(pixels, offset + 1), at(pixels, offset + 2));
    return premultipliedPixel(at(pixels, offset + 3), at(pixels, offset), at(pixels, offset + 1),
                              at(pixels, offset + 2));
}

// Returns -1 for a combination that is not supported. A version 1 colour-mapped image of 5 x 10
// pixels with 16 colours needs 16 * 3 + 8 * 10 = 128 bytes. It runs before the dimensions are
// checked, hence the 64-bit arithmetic.
qint64 expectedLosslessSize(int format, int version, int width, int height, int paletteSize)
{
    switch (format) {
    case ColorMapped8:
        return qint64(paletteSize) * (version == 1 ? 3 : 4) + qint64(paddedRow(width)) * height;
    case Rgb15:
        return version == 1 ? qint64(paddedRow(width * 2)) * height : -1;
    case Argb32:
        return qint64(width) * height * 4;
    default:
        return -1;
    }
}

void fillColorMapped(QImage& image, const QByteArray& pixels, int version, int paletteSize)
{
    const int paletteBytes = paletteSize * (version == 1 ? 3 : 4);
    const int stride = paddedRow(image.width());
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int entry = at(pixels, paletteBytes + qint64(y) * stride + x);
            // An index past the palette gives a transparent pixel; looking it up would read row
            // data as a colour.
            line[x] = entry < paletteSize ? paletteEntry(pixels, entry, version) : 0;
        }
    }
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 255, where a
// plain shift would stop at 248, and 16 becomes 132.
int widen5(int value)
{
    return (value << 3) | (value >> 2);
}

void fillRgb15(QImage& image, const QByteArray& pixels)
{
    const int stride = paddedRow(image.width() * 2);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const qint64 offset = qint64(y) * stride + x * 2;
            // The high byte comes first and its top bit is unused: 0x7c00 is pure red.
            const int value = (at(pixels, offset) << 8) | at(pixels, offset + 1);
            line[x] = qRgb(widen5((value >> 10) & 31), widen5((value >> 5) & 31), widen5(value & 31));
        }
    }
}

void fillArgb32(QImage& image, const QByteArray& pixels, int version)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Four-byte pixels always end on a word boundary, so rows need no padding.
            const qint64 offset = (qint64(y) * image.width() + x) * 4;
            // Version 1 has no alpha; its first byte is skipped and the pixel is opaque.
            const int alpha = version == 1 ? 255 : at(pixels, offset);
            line[x] = premultipliedPixel(alpha, at(pixels, offset + 1), at(pixels, offset + 2),
                                         at(pixels, offset + 3));
        }
    }
}

bool startsWith(const QByteArray& data, const char* prefix, int length)
{
    return data.size() >= length && memcmp(data.constData(), prefix, size_t(length)) == 0;
}

// The longer prefix is an end marker followed by a start marker; appendSegments() drops both.
bool isJpeg(const QByteArray& data)
{
    return startsWith(data, "\xff\xd8", 2) || startsWith(data, "\xff\xd9\xff\xd8", 4);
}

// Appends the marker segments of one JPEG stream, from after its start marker up to its
// end marker, or up to and including its scan data. Returns true when the scan was copied.
bool appendSegments(const QByteArray& data, QByteArray* out)
{
    int position = 0;
    while (position + 1 < data.size()) {
        if (quint8(data.at(position)) != 0xff) {
            ++position; // stray byte between segments
            continue;
        }
        const quint8 marker = quint8(data.at(position + 1));
        if (marker == 0xff) {
            ++position; // fill byte
            continue;
        }
        // These are skipped, not copied, so an end marker in front of the real data cannot cut the
        // joined stream short.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            position += 2; // start, end and other markers without a length
            continue;
        }
        // The length of a scan header does not cover the compressed data behind it, so everything
        // up to the end is taken.
        if (marker == 0xda) {
            out->append(data.mid(position));
            return true;
        }
        if (position + 3 >= data.size())
            return false;
        // The length counts its own two bytes but not the marker: a length of 67 copies 69 bytes.
        // Below 2 the loop could not trust where the next segment starts.
        const int length = (quint8(data.at(position + 2)) << 8) | quint8(data.at(position + 3));
        if (length < 2)
            return false;
        out->append(data.mid(position, 2 + length));
        position += 2 + length;
    }
    return false;
}

} // namespace

bool SwfBitmapDecoder::sizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide
        && qint64(width) * height <= maxPixels;
}

QImage SwfBitmapDecoder::decodeLossless(SwfStream& stream, int version)
{
    const int format = stream.u8();
    const int width = stream.u16();
    const int height = stream.u16();
    // The stored value is one less than the number of colours, so 255 stands for 256.
    const int paletteSize = format == ColorMapped8 ? stream.u8() + 1 : 0;
    const QByteArray compressed = stream.rest();
    const qint64 expected = expectedLosslessSize(format, version, width, height, paletteSize);
    // Tested before inflating, so that a refused size never costs the memory for its pixels.
    if (stream.failed() || expected < 0 || !sizeAllowed(width, height))
        return QImage();
    QByteArray pixels;
    if (!SwfInflater::inflate(compressed, expected, &pixels) || pixels.size() < expected)
        return QImage();

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    if (format == ColorMapped8)
        fillColorMapped(image, pixels, version, paletteSize);
    else if (format == Rgb15)
        fillRgb15(image, pixels);
    else
        fillArgb32(image, pixels, version);
    return image;
}

QByteArray SwfBitmapDecoder::joinJpegStreams(const QByteArray& tables, const QByteArray& image)
{
    // Starts with the only start marker of the result. Tables usually hold no scan, so only the
    // image must supply one; without it the empty result makes readImage() return a null image.
    QByteArray joined("\xff\xd8", 2);
    appendSegments(tables, &joined);
    if (!appendSegments(image, &joined))
        return QByteArray();
    return joined;
}

QImage SwfBitmapDecoder::readImage(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asks for the size before decoding, to refuse a large image while it is still cheap. An
    // unknown size is invalid and refused as well.
    const QSize size = reader.size();
    if (!sizeAllowed(size.width(), size.height()))
        return QImage();
    const QImage image = reader.read();
    if (image.isNull() || !sizeAllowed(image.width(), image.height()))
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage SwfBitmapDecoder::decodeJpeg(const QByteArray& data, const QByteArray& tables)
{
    if (!isJpeg(data))
        return readImage(data); // PNG or GIF data
    return readImage(joinJpegStreams(tables, data));
}

QImage SwfBitmapDecoder::decodeJpegWithAlpha(SwfStream& stream, bool hasDeblocking)
{
    // Counts the bytes of image data; the compressed alpha plane follows them.
    const quint32 alphaOffset = stream.u32();
    if (hasDeblocking)
        stream.u16();
    if (stream.failed() || alphaOffset > quint32(stream.remaining()))
        return QImage();
    const QByteArray imageData = stream.bytes(int(alphaOffset));
    const QByteArray alphaData = stream.rest();
    const QImage image = decodeJpeg(imageData);
    // PNG and GIF data keep the transparency they bring along; the alpha plane is for JPEG only.
    if (image.isNull() || !isJpeg(imageData))
        return image;
    return applyAlpha(image, alphaData);
}

QImage SwfBitmapDecoder::applyAlpha(const QImage& image, const QByteArray& compressedAlpha)
{
    // The plane holds one byte per pixel, with unpadded rows.
    const qint64 pixelCount = qint64(image.width()) * image.height();
    QByteArray alpha;
    if (!SwfInflater::inflate(compressedAlpha, pixelCount, &alpha) || alpha.size() < pixelCount)
        return image; // without a usable alpha plane the image stays opaque
    // Alpha is set beside unmultiplied colours, and the conversion at the end multiplies them: red
    // 200 with alpha 128 ends up as 100.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), at(alpha, qint64(y) * result.width() + x));
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
