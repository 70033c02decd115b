/*
 * Converts TGA bytes to an Image and back. Decoding checks the header, loads the colour map, turns
 * the stored pixels into one flat Color32 vector in file order, and only then places the rows
 * according to the origin bits. A single ByteReader passes through these steps and its position
 * links them, so header, image id, colour map and pixels must be consumed in that order. Encoding
 * goes straight from the scan lines to an uncompressed byte array.
 */
#include "TgaCodec.h"

#include "ByteReader.h"
#include "CodecFiles.h"

#include <algorithm>
#include <vector>

namespace UniversalImageLoader {

namespace {

enum TgaImageType : quint8 {
    ColorMapped = 1,
    TrueColor = 2,
    Grey = 3,
    // A bit added to a base type, not a type of its own: 10 is RleFlag | TrueColor.
    RleFlag = 8,
};

const quint8 TopOriginBit = 0x20;
const quint8 RightOriginBit = 0x10;
// The low four descriptor bits give the number of alpha bits per pixel; the decoder only asks
// whether it is zero.
const quint8 AlphaBitsMask = 0x0f;

struct TgaHeader
{
    quint8 idLength = 0;
    quint8 colorMapType = 0;
    quint8 imageType = 0;
    quint16 colorMapFirst = 0;
    quint16 colorMapLength = 0;
    quint8 colorMapEntryBits = 0;
    quint16 width = 0;
    quint16 height = 0;
    quint8 pixelBits = 0;
    quint8 descriptor = 0;

    // Drops the run-length bit so that both forms share one decoding path: 10 & ~8 gives 2.
    quint8 baseType() const { return imageType & ~RleFlag; }
    bool isRle() const { return imageType & RleFlag; }
    bool hasAlphaBits() const { return descriptor & AlphaBitsMask; }
    // Rounds up to whole bytes, so 15-bit pixels take (15 + 7) / 8 = 2.
    int pixelBytes() const { return (pixelBits + 7) / 8; }
};

// Reads the 18 fixed bytes in file order and steps over the image id, which leaves the reader at
// the colour map.
bool readHeader(ByteReader& in, TgaHeader* header)
{
    header->idLength = in.u8();
    header->colorMapType = in.u8();
    header->imageType = in.u8();
    header->colorMapFirst = in.u16le();
    header->colorMapLength = in.u16le();
    header->colorMapEntryBits = in.u8();
    in.skip(4); // x and y origin: only meaningful to screen-placing programs
    header->width = in.u16le();
    header->height = in.u16le();
    header->pixelBits = in.u8();
    header->descriptor = in.u8();
    // The reads above are not checked one by one; this single test covers them.
    return in.ok() && in.skip(header->idLength);
}

bool isSupported(const TgaHeader& header)
{
    if (header.colorMapType > 1 || !Image::isAcceptableSize(header.width, header.height))
        return false;
    switch (header.baseType()) {
    case ColorMapped:
        // For colour-mapped images pixelBits is the width of the index; the colour depth is
        // colorMapEntryBits, checked in readColorMap.
        return header.colorMapType == 1 && (header.pixelBits == 8 || header.pixelBits == 16);
    case TrueColor:
        return header.pixelBits == 15 || header.pixelBits == 16 || header.pixelBits == 24 || header.pixelBits == 32;
    case Grey:
        return header.pixelBits == 8 || header.pixelBits == 16;
    default:
        return false;
    }
}

quint8 expand5(unsigned value)
{
    // Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 =
    // 255, and 16 gives 128 | 4 = 132.
    return quint8((value << 3) | (value >> 2));
}

// A colour of 15, 16, 24 or 32 bits in TGA's little-endian blue-green-red(-alpha) order.
Color32 readBgr(const uchar* p, int bits, bool useAlphaBit)
{
    if (bits <= 16) {
        const unsigned v = p[0] | (p[1] << 8);
        // The top bit counts as alpha only for 16-bit colours whose header declares alpha bits;
        // otherwise the colour is opaque, so files that leave the bit at zero do not turn
        // invisible.
        const quint8 alpha = (useAlphaBit && bits == 16 && !(v & 0x8000)) ? 0 : 255;
        return Color32::fromRgba(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), alpha);
    }
    return Color32::fromRgba(p[2], p[1], p[0], bits == 32 ? p[3] : 255);
}

// A map is consumed even when the image is true colour or grey, because the pixel data starts
// right behind it.
bool readColorMap(ByteReader& in, const TgaHeader& header, std::vector<Color32>* map)
{
    if (header.colorMapType == 0)
        return true;
    const int bits = header.colorMapEntryBits;
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const int entryBytes = (bits + 7) / 8;
    // Taken as one block before the map is resized, so a truncated file fails first. 256 entries
    // of 24 bits need 768 bytes.
    const uchar* entries = in.take(quint64(header.colorMapLength) * entryBytes);
    if (!entries)
        return false;
    map->resize(header.colorMapLength);
    for (int i = 0; i < header.colorMapLength; ++i)
        (*map)[size_t(i)] = readBgr(entries + i * entryBytes, bits, header.hasAlphaBits());
    return true;
}

// Keeps references only: the header and the colour map must outlive the decoder.
class PixelDecoder
{
public:
    PixelDecoder(const TgaHeader& header, const std::vector<Color32>& colorMap)
        : m_header(header)
        , m_colorMap(colorMap)
    {
    }

    // Converts one stored pixel; false for an index outside the colour map.
    bool decode(const uchar* p, Color32* color) const
    {
        switch (m_header.baseType()) {
        case ColorMapped: {
            const unsigned index = m_header.pixelBits == 8 ? p[0] : unsigned(p[0] | (p[1] << 8));
            // The lower bound must be tested before the subtraction, which would wrap around in
            // unsigned arithmetic. With colorMapFirst 16 and four entries, the indices 16 to 19
            // are valid.
            if (index < m_header.colorMapFirst || index - m_header.colorMapFirst >= m_colorMap.size())
                return false;
            *color = m_colorMap[index - m_header.colorMapFirst];
            return true;
        }
        case Grey:
            *color = Color32::fromRgba(p[0], p[0], p[0], m_header.pixelBits == 16 ? p[1] : 255);
            return true;
        default:
            *color = readBgr(p, m_header.pixelBits, m_header.hasAlphaBits());
            return true;
        }
    }

private:
    const TgaHeader& m_header;
    const std::vector<Color32>& m_colorMap;
};

// Pixels in file order into out, which has room for them all.
bool readRawPixels(ByteReader& in, const PixelDecoder& decoder, int pixelBytes, quint64 count, Color32* out)
{
    // Takes all bytes at once, so short data fails before any pixel is converted. readRlePixels
    // also uses this for its literal packets.
    const uchar* data = in.take(count * quint64(pixelBytes));
    if (!data)
        return false;
    for (quint64 i = 0; i < count; ++i) {
        if (!decoder.decode(data + i * quint64(pixelBytes), out + i))
            return false;
    }
    return true;
}

// Each packet starts with a byte whose top bit selects a repeated pixel and whose low seven bits
// hold the length minus one: 0x82 repeats one pixel three times, 0x02 is followed by three
// separate pixels.
bool readRlePixels(ByteReader& in, const PixelDecoder& decoder, int pixelBytes, quint64 count, Color32* out)
{
    quint64 done = 0;
    while (done < count) {
        const quint8 packet = in.u8();
        // Clipped to the pixels still wanted, so an overlong last packet cannot write past out.
        // Packets may cross row ends, since count covers the whole image.
        const quint64 run = qMin<quint64>((packet & 0x7f) + 1, count - done);
        if (packet & 0x80) {
            const uchar* value = in.take(quint64(pixelBytes));
            Color32 color;
            if (!value || !decoder.decode(value, &color))
                return false;
            std::fill(out + done, out + done + run, color);
        } else if (!readRawPixels(in, decoder, pixelBytes, run, out + done)) {
            return false;
        }
        done += run;
    }
    return in.ok();
}

// The fewest bytes that can hold the pixel data; checked before anything is allocated.
quint64 minimumDataSize(const TgaHeader& header, quint64 pixelCount)
{
    if (!header.isRle())
        return pixelCount * quint64(header.pixelBytes());
    // A packet yields at most 128 pixels and costs at least its length byte plus one pixel. 300
    // pixels of 3 bytes need 3 packets, so 12 bytes.
    return (pixelCount + 127) / 128 * quint64(1 + header.pixelBytes());
}

// Has to agree with the cases in which PixelDecoder takes alpha from the file. For colour-mapped
// images the map entries decide, not the index width.
bool hasAlpha(const TgaHeader& header)
{
    if (header.baseType() == ColorMapped)
        return header.colorMapEntryBits == 32 || (header.colorMapEntryBits == 16 && header.hasAlphaBits());
    if (header.baseType() == Grey)
        return header.pixelBits == 16;
    return header.pixelBits == 32 || (header.pixelBits == 16 && header.hasAlphaBits());
}

void placeRows(const TgaHeader& header, const std::vector<Color32>& filePixels, Image* image)
{
    const uint width = header.width;
    const uint height = header.height;
    const bool topOrigin = header.descriptor & TopOriginBit;
    const bool rightOrigin = header.descriptor & RightOriginBit;
    for (uint row = 0; row < height; ++row) {
        const Color32* source = filePixels.data() + quint64(row) * width;
        // Without the top-origin bit the file starts with the bottom row: at height 4, file row 0
        // goes to row 3.
        Color32* target = image->scanLine(topOrigin ? row : height - 1 - row);
        // A right origin stores each row from right to left, so it is mirrored on the way.
        if (rightOrigin)
            std::reverse_copy(source, source + width, target);
        else
            std::copy(source, source + width, target);
    }
}

void appendLe16(QByteArray& out, uint value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

} // namespace

std::unique_ptr<Image> decodeTGA(const QByteArray& data)
{
    ByteReader in(data);
    TgaHeader header;
    std::vector<Color32> colorMap;
    if (!readHeader(in, &header) || !isSupported(header) || !readColorMap(in, header, &colorMap))
        return nullptr;

    // Widened before multiplying, so two large 16-bit sides cannot overflow.
    const quint64 pixelCount = quint64(header.width) * header.height;
    // Keeps a tiny file with a huge declared size from causing a large allocation.
    if (!in.has(minimumDataSize(header, pixelCount)))
        return nullptr;

    std::vector<Color32> filePixels(pixelCount);
    const PixelDecoder decoder(header, colorMap);
    const bool read = header.isRle()
        ? readRlePixels(in, decoder, header.pixelBytes(), pixelCount, filePixels.data())
        : readRawPixels(in, decoder, header.pixelBytes(), pixelCount, filePixels.data());
    if (!read)
        return nullptr;

    auto image = std::make_unique<Image>(header.width, header.height);
    image->setFormat(hasAlpha(header) ? Image::Format_ARGB : Image::Format_RGB);
    placeRows(header, filePixels, image.get());
    return image;
}

std::unique_ptr<Image> loadTGA(const QString& fileName)
{
    QByteArray data;
    if (!readCodecFile(fileName, &data))
        return nullptr;
    return decodeTGA(data);
}

// Gives an empty array when a side is zero or does not fit the 16-bit size fields.
QByteArray encodeTGA(const Image& image)
{
    if (image.width() == 0 || image.height() == 0 || image.width() > 0xffff || image.height() > 0xffff)
        return QByteArray();
    const bool withAlpha = image.format() == Image::Format_ARGB;
    const int bytesPerPixel = withAlpha ? 4 : 3;

    QByteArray out;
    // 18 is the header size: the bytes appended before the pixel loop.
    out.reserve(int(18 + quint64(image.width()) * image.height() * quint64(bytesPerPixel)));
    out.append(char(0));         // no image id
    out.append(char(0));         // no colour map
    out.append(char(TrueColor)); // uncompressed
    out.append(5, char(0));      // colour map specification
    out.append(4, char(0));      // x and y origin
    appendLe16(out, image.width());
    appendLe16(out, image.height());
    out.append(char(bytesPerPixel * 8));
    // Marking the origin as top lets the rows be written in Image order. The 8 declares eight
    // alpha bits, which makes 0x28 for ARGB.
    out.append(char(TopOriginBit | (withAlpha ? 8 : 0)));
    for (uint y = 0; y < image.height(); ++y) {
        const Color32* line = image.scanLine(y);
        for (uint x = 0; x < image.width(); ++x) {
            const char bgra[4] = {char(line[x].b), char(line[x].g), char(line[x].r), char(line[x].a)};
            // Sends only the first three bytes when there is no alpha.
            out.append(bgra, bytesPerPixel);
        }
    }
    return out;
}

bool saveTGA(const QString& fileName, const Image& image)
{
    if (image.width() > 0xffff || image.height() > 0xffff) {
        setFailureReason(QStringLiteral("a TGA file holds at most 65535 pixels a side, the image is %1 x %2")
                             .arg(image.width())
                             .arg(image.height()));
        return false;
    }
    // Assumes four bytes per pixel even for RGB, so the estimate is never below the real size.
    if (!fitsEncodingBuffer(image.pixelCount() * 4 + 18, QStringLiteral("TGA")))
        return false;
    const QByteArray data = encodeTGA(image);
    // An image with a zero side encodes to an empty array and so reports failure without touching
    // the file.
    return !data.isEmpty() && writeCodecFile(fileName, data);
}

} // namespace UniversalImageLoader
