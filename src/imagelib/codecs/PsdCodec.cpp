/*
 * Decodes an RGB picture with 8-bit samples, stored raw or PackBits-compressed, into an Image. One
 * ByteReader moves through the data from front to back, so the steps must keep their order:
 * header, three skipped sections, compression code, then the samples. The image is allocated only
 * once the header, the compression code and the amount of data left have been checked. Samples are
 * stored one channel after another, so the readers fill the pixels in one pass per channel. A
 * failure at any step gives null, not a partial image.
 */
#include "PsdCodec.h"

#include "ByteReader.h"
#include "CodecFiles.h"

#include <vector>

namespace UniversalImageLoader {

namespace {

const quint16 RgbMode = 3;
const quint16 RawData = 0;
const quint16 PackBitsData = 1;
const int MaxChannels = 56;

struct PsdHeader
{
    quint16 channels = 0;
    quint32 height = 0;
    quint32 width = 0;
    quint16 depth = 0;
    quint16 mode = 0;

    // Red, green, blue and, when present, alpha; further channels are not read.
    int usedChannels() const { return qMin<int>(channels, 4); }
};

// The fields are big-endian and read without separate checks; the one ok() at the end answers for
// them all.
bool readHeader(ByteReader& in, PsdHeader* header)
{
    const uchar* signature = in.take(4);
    if (!signature || QByteArray::fromRawData(reinterpret_cast<const char*>(signature), 4) != "8BPS")
        return false;
    const quint16 version = in.u16be();
    in.skip(6);
    header->channels = in.u16be();
    header->height = in.u32be();
    header->width = in.u32be();
    header->depth = in.u16be();
    header->mode = in.u16be();
    return in.ok() && version == 1;
}

bool isSupported(const PsdHeader& header)
{
    // At least three channels are required, so usedChannels() is 3 or 4 from here on.
    return header.mode == RgbMode && header.depth == 8 && header.channels >= 3 && header.channels <= MaxChannels
        && Image::isAcceptableSize(header.width, header.height);
}

// Colour mode data, image resources, layer and mask information: all skipped.
bool skipSections(ByteReader& in)
{
    for (int section = 0; section < 3; ++section) {
        // Each section starts with its own 32-bit length, which is read first and then skipped
        // over.
        if (!in.skip(in.u32be()))
            return false;
    }
    return true;
}

bool readRawChannels(ByteReader& in, const PsdHeader& header, Image* image)
{
    // Widened before multiplying, as the product of two 32-bit values would wrap at 32 bits.
    const quint64 planeSize = quint64(header.width) * header.height;
    for (int channel = 0; channel < header.usedChannels(); ++channel) {
        const uchar* plane = in.take(planeSize);
        if (!plane)
            return false;
        for (quint64 i = 0; i < planeSize; ++i)
            image->pixels()[i].setChannel(channel, plane[i]);
    }
    return true;
}

// One PackBits-compressed row of exactly width bytes; false when the row is malformed.
bool unpackRow(const uchar* packed, quint64 packedSize, std::vector<uchar>* row)
{
    const quint64 width = row->size();
    quint64 in = 0;
    quint64 out = 0;
    while (out < width) {
        if (in >= packedSize)
            return false;
        // The signed control byte picks the step: 0 to 127 copies the next n + 1 bytes, -1 to -127
        // repeats the next byte 1 - n times, and -128 does nothing. With width 5, the bytes FE 07
        // 01 05 06 give 07 three times, then 05 06.
        const int n = qint8(packed[in++]);
        if (n >= 0) {
            const quint64 count = quint64(n) + 1;
            // Comparing with what is left cannot wrap, since in and out never pass their limits. A
            // run crossing the row's end is refused, not cut.
            if (count > packedSize - in || count > width - out)
                return false;
            std::copy(packed + in, packed + in + count, row->begin() + qint64(out));
            in += count;
            out += count;
        } else if (n != -128) {
            const quint64 count = quint64(1 - n);
            if (in >= packedSize || count > width - out)
                return false;
            std::fill_n(row->begin() + qint64(out), count, packed[in++]);
            out += count;
        }
    }
    return true;
}

bool readPackBitsChannels(ByteReader& in, const PsdHeader& header, Image* image)
{
    // The table of row lengths covers all channels, even those not read, so the first packed row
    // starts after channels * height entries.
    const quint64 rowCount = quint64(header.channels) * header.height;
    const uchar* table = in.take(rowCount * 2);
    if (!table)
        return false;
    std::vector<uchar> row(header.width);
    for (int channel = 0; channel < header.usedChannels(); ++channel) {
        for (quint32 y = 0; y < header.height; ++y) {
            // With height 10, row 3 of channel 2 is entry 23, at table bytes 46 and 47.
            const quint64 entry = quint64(channel) * header.height + y;
            const quint64 packedSize = quint64(table[entry * 2] << 8 | table[entry * 2 + 1]);
            const uchar* packed = in.take(packedSize);
            if (!packed || !unpackRow(packed, packedSize, &row))
                return false;
            const quint64 start = quint64(y) * header.width;
            for (quint32 x = 0; x < header.width; ++x)
                image->pixels()[start + x].setChannel(channel, row[x]);
        }
    }
    return true;
}

// The fewest bytes that can hold the image data; checked before anything is allocated.
quint64 minimumDataSize(const PsdHeader& header, quint16 compression)
{
    const quint64 planeSize = quint64(header.width) * header.height;
    if (compression == RawData)
        return planeSize * quint64(header.usedChannels());
    // Every row needs its length entry and at least two bytes per 128 pixels.
    const quint64 minimumRow = (quint64(header.width) + 127) / 128 * 2;
    // A row 300 pixels wide needs at least 3 * 2 = 6 bytes; with 3 channels and height 10 that
    // makes 60 + 180 = 240.
    return quint64(header.channels) * header.height * 2
        + quint64(header.usedChannels()) * header.height * minimumRow;
}

} // namespace

std::unique_ptr<Image> decodePSD(const QByteArray& data)
{
    ByteReader in(data);
    PsdHeader header;
    if (!readHeader(in, &header) || !isSupported(header) || !skipSections(in))
        return nullptr;
    const quint16 compression = in.u16be();
    if (!in.ok() || (compression != RawData && compression != PackBitsData)
        || !in.has(minimumDataSize(header, compression)))
        return nullptr;

    auto image = std::make_unique<Image>(header.width, header.height);
    const bool withAlpha = header.usedChannels() == 4;
    image->setFormat(withAlpha ? Image::Format_ARGB : Image::Format_RGB);
    // With three channels the readers never write alpha, so it is made opaque beforehand.
    if (!withAlpha)
        std::fill_n(image->pixels(), image->pixelCount(), Color32::fromRgba(0, 0, 0, 255));
    const bool read = compression == RawData ? readRawChannels(in, header, image.get())
                                             : readPackBitsChannels(in, header, image.get());
    if (!read)
        return nullptr;
    return image;
}

std::unique_ptr<Image> loadPSD(const QString& fileName)
{
    QByteArray data;
    if (!readCodecFile(fileName, &data))
        return nullptr;
    return decodePSD(data);
}

} // namespace UniversalImageLoader
