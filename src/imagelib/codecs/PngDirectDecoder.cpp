#include "PngDirectDecoder.h"

#include "Image.h"
#include "PngRowFilter.h"

#include <QVector>
#include <QtEndian>

#include <libdeflate.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

enum ColourType { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, RgbAlpha = 6 };

// libpng refuses wider or taller images unless told otherwise.
constexpr quint32 LibpngLengthLimit = 1000000;

struct Header
{
    quint32 width = 0;
    quint32 height = 0;
    int colourType = -1;
    int channels = 0; // samples per pixel
    int bitDepth = 8; // bits per sample; below 8 only for grey and palette images
    QVector<QRgb> palette; // with the alpha of tRNS
    bool transparentPalette = false;
    bool hasResolution = false;
    quint32 dotsPerMetreX = 0;
    quint32 dotsPerMetreY = 0;
};

// The file's image data: one span of the file, or the spans of several chunks joined.
class ImageData
{
public:
    void add(const uchar* bytes, quint32 length) { m_spans.append({bytes, length}); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    // Valid while the file's bytes are.
    QByteArray joined() const
    {
        if (m_spans.size() == 1)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(m_spans.first().bytes), int(m_spans.first().length));
        qint64 total = 0;
        for (const Span& span : m_spans)
            total += span.length;
        QByteArray bytes;
        if (total > std::numeric_limits<int>::max())
            return bytes;
        bytes.reserve(int(total));
        for (const Span& span : m_spans)
            bytes.append(reinterpret_cast<const char*>(span.bytes), int(span.length));
        return bytes;
    }

private:
    struct Span
    {
        const uchar* bytes;
        quint32 length;
    };
    QVector<Span> m_spans;
};

// The file's chunks up to IEND, each with its CRC checked. False for anything libpng
// should judge.
bool readChunks(const QByteArray& data, Header& header, ImageData& imageData)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    qint64 offset = signature.size();
    bool haveHeader = false;
    bool imageDataEnded = false;
    bool havePalette = false;
    while (true) {
        if (size - offset < 12)
            return false;
        const quint32 length = qFromBigEndian<quint32>(bytes + offset);
        if (length > 0x7fffffffu || size - offset - 12 < qint64(length))
            return false;
        const uchar* type = bytes + offset + 4;
        const uchar* content = type + 4;
        const quint32 crc = qFromBigEndian<quint32>(content + length);
        if (libdeflate_crc32(0, type, length + 4) != crc)
            return false;
        offset += 12 + qint64(length);

        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!haveHeader) {
            if (!is("IHDR") || length != 13)
                return false;
            header.width = qFromBigEndian<quint32>(content);
            header.height = qFromBigEndian<quint32>(content + 4);
            header.colourType = content[9];
            header.bitDepth = content[8];
            const bool standard = content[10] == 0 && content[11] == 0 && content[12] == 0; // deflate, filters, no interlace
            static const int channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
            header.channels = header.colourType <= RgbAlpha ? channelsOf[header.colourType] : 0;
            const bool oneSample = header.colourType == Grey || header.colourType == Palette;
            const bool depthTaken = header.bitDepth == 8
                || (oneSample && (header.bitDepth == 1 || header.bitDepth == 2 || header.bitDepth == 4));
            if (!depthTaken || !standard || header.channels == 0)
                return false;
            if (header.width > LibpngLengthLimit || header.height > LibpngLengthLimit
                || !UniversalImageLoader::Image::isAcceptableSize(header.width, header.height))
                return false;
            haveHeader = true;
        } else if (is("IDAT")) {
            if (imageDataEnded || (header.colourType == Palette && !havePalette))
                return false;
            if (length > 0)
                imageData.add(content, length);
        } else if (!imageData.isEmpty()) {
            imageDataEnded = true;
            if (is("IEND"))
                return length == 0;
            if (!(type[0] & 0x20) || is("PLTE") || is("tRNS") || is("pHYs"))
                return false;
        } else if (is("PLTE")) {
            // libpng cuts a palette longer than its indexes can reach, which also changes
            // what a tRNS chunk may hold: left to libpng.
            const quint32 reachable = header.colourType == Palette ? 1u << header.bitDepth : 256;
            if (havePalette || length % 3 != 0 || length == 0 || length > 3 * reachable
                || header.colourType == Grey || header.colourType == GreyAlpha)
                return false;
            havePalette = true;
            if (header.colourType == Palette) {
                for (quint32 i = 0; i < length; i += 3)
                    header.palette.append(qRgb(content[i], content[i + 1], content[i + 2]));
            }
        } else if (is("tRNS")) {
            // A transparent colour of grey or RGB images is left to libpng.
            if (header.colourType != Palette || !havePalette || header.transparentPalette || length == 0
                || length > quint32(header.palette.size()))
                return false;
            header.transparentPalette = true;
            for (quint32 i = 0; i < length; ++i) {
                QRgb& colour = header.palette[int(i)];
                colour = qRgba(qRed(colour), qGreen(colour), qBlue(colour), content[i]);
            }
        } else if (is("pHYs")) {
            if (length != 9 || header.hasResolution)
                return false;
            if (content[8] == 1) {
                header.hasResolution = true;
                header.dotsPerMetreX = qFromBigEndian<quint32>(content);
                header.dotsPerMetreY = qFromBigEndian<quint32>(content + 4);
            }
        } else if (!(type[0] & 0x20) || is("IEND")) {
            return false; // a critical chunk we do not know, or no image data
        }
    }
}

// Sample x of a row of one-sample pixels, packed from the high bits down below 8 bits.
int sampleAt(const uchar* samples, int x, int bitDepth)
{
    if (bitDepth == 8)
        return samples[x];
    const int bit = x * bitDepth;
    return (samples[bit >> 3] >> (8 - bitDepth - (bit & 7))) & ((1 << bitDepth) - 1);
}

// A row of grey samples or palette indexes, of any depth; grey samples below 8 bits are
// scaled up to the full range, as libpng expands them.
void expandOneSampleRow(const Header& header, const uchar* samples, quint32* pixels)
{
    const int scale = 255 / ((1 << header.bitDepth) - 1);
    for (int x = int(header.width) - 1; x >= 0; --x) {
        const int sample = sampleAt(samples, x, header.bitDepth);
        if (header.colourType == Palette)
            pixels[x] = header.palette.at(sample);
        else
            pixels[x] = qRgb(sample * scale, sample * scale, sample * scale);
    }
}

// One unfiltered row as 32-bit pixels. Writing pixel x never overwrites a sample of a
// pixel after it: the pixels are at least as wide as the samples, and the 32-bit row
// starts before the samples (RGBA) or, going from the right, ends after them (others).
void expandRow(const Header& header, const uchar* samples, quint32* pixels)
{
    if (header.colourType == Grey || header.colourType == Palette) {
        expandOneSampleRow(header, samples, pixels);
        return;
    }
    const int width = int(header.width);
    switch (header.colourType) {
    case RgbAlpha:
        for (int x = 0; x < width; ++x) {
            const uchar* s = samples + 4 * x;
            pixels[x] = qRgba(s[0], s[1], s[2], s[3]);
        }
        break;
    case Rgb:
        for (int x = width - 1; x >= 0; --x) {
            const uchar* s = samples + 3 * x;
            pixels[x] = qRgb(s[0], s[1], s[2]);
        }
        break;
    case GreyAlpha:
        for (int x = width - 1; x >= 0; --x)
            pixels[x] = qRgba(samples[2 * x], samples[2 * x], samples[2 * x], samples[2 * x + 1]);
        break;
    }
}

bool paletteIndexesFit(const Header& header, const uchar* samples)
{
    if (header.colourType != Palette || header.palette.size() == 256)
        return true;
    const int limit = header.palette.size();
    for (int x = 0; x < int(header.width); ++x) {
        if (sampleAt(samples, x, header.bitDepth) >= limit)
            return false;
    }
    return true;
}

// Maps the pages of a large buffer in one call: taking them one fault at a time costs
// more than the decoding where faults are dear, as on virtual machines.
void prefault(void* buffer, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr size_t PageBytes = 4096;
    constexpr size_t MinimumBytes = 16 * PageBytes;
    if (bytes < MinimumBytes)
        return;
    const auto start = (reinterpret_cast<quintptr>(buffer) + PageBytes - 1) & ~quintptr(PageBytes - 1);
    const auto end = (reinterpret_cast<quintptr>(buffer) + bytes) & ~quintptr(PageBytes - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(buffer);
    Q_UNUSED(bytes);
#endif
}

void releaseBuffer(void* buffer)
{
    std::free(buffer);
}

libdeflate_decompressor* decompressorOfThisThread()
{
    struct Free
    {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    thread_local std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
    return decompressor.get();
}

} // namespace

bool PngDirectDecoder::decode(const QByteArray& data, QImage* image)
{
    Header header;
    ImageData chunks;
    if (!readChunks(data, header, chunks))
        return false;
    QByteArray imageData = chunks.joined();
    libdeflate_decompressor* decompressor = decompressorOfThisThread();
    if (!decompressor)
        return false;

    // The filtered rows are inflated into the buffer the 32-bit image ends up in, which
    // is made as large as the larger of the two.
    const size_t width = header.width;
    const size_t height = header.height;
    const size_t sampleBytes = (width * size_t(header.channels) * size_t(header.bitDepth) + 7) / 8;
    const int filterPixelBytes = std::max(1, header.channels * header.bitDepth / 8);
    const size_t filteredBytes = height * (sampleBytes + 1);
    const size_t pixelBytes = width * 4;
    const size_t bufferBytes = std::max(filteredBytes, height * pixelBytes);
    std::unique_ptr<uchar, decltype(&releaseBuffer)> buffer(static_cast<uchar*>(std::malloc(bufferBytes)), &releaseBuffer);
    if (!buffer)
        return false;
    prefault(buffer.get(), bufferBytes);
    size_t inflated = 0;
    if (libdeflate_zlib_decompress(decompressor, imageData.constData(), size_t(imageData.size()), buffer.get(),
                                   filteredBytes, &inflated)
            != LIBDEFLATE_SUCCESS
        || inflated != filteredBytes)
        return false;
    imageData.clear();

    uchar* const bytes = buffer.get();
    const auto samplesOf = [&](size_t y) { return bytes + y * (sampleBytes + 1) + 1; };
    const auto pixelsOf = [&](size_t y) { return reinterpret_cast<quint32*>(bytes + y * pixelBytes); };
    const bool growsRows = header.colourType != RgbAlpha;
    // RGBA rows move towards the start: each one is expanded once the row below is
    // unfiltered (which needs it). The narrower rows grow, so all are unfiltered first
    // and then expanded from the last one up.
    for (size_t y = 0; y < height; ++y) {
        uchar* samples = samplesOf(y);
        if (!PngRowFilter::unfilterRow(samples[-1], samples, y > 0 ? samplesOf(y - 1) : nullptr, int(sampleBytes),
                                       filterPixelBytes)
            || !paletteIndexesFit(header, samples))
            return false;
        if (!growsRows && y > 0)
            expandRow(header, samplesOf(y - 1), pixelsOf(y - 1));
    }
    if (growsRows) {
        for (size_t y = height; y-- > 0;)
            expandRow(header, samplesOf(y), pixelsOf(y));
    } else {
        expandRow(header, samplesOf(height - 1), pixelsOf(height - 1));
    }

    const bool hasAlpha = header.colourType == RgbAlpha || header.colourType == GreyAlpha || header.transparentPalette;
    QImage decoded(bytes, int(width), int(height), qsizetype(pixelBytes),
                   hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, &releaseBuffer, bytes);
    if (decoded.isNull())
        return false;
    buffer.release();
    if (header.hasResolution) {
        decoded.setDotsPerMeterX(int(qMin<quint32>(header.dotsPerMetreX, INT_MAX)));
        decoded.setDotsPerMeterY(int(qMin<quint32>(header.dotsPerMetreY, INT_MAX)));
    }
    *image = decoded;
    return true;
}
