/*
 * Turns the first 52 bytes of a PVR file into one description for both header versions. The magic
 * number selects a version parser, which fills in the format, the size and the data offset; the
 * checks common to both versions follow. The header is reset first, but after a failure it may
 * hold some parsed values, so it should be used only when parse() returns true.
 */
#include "PvrFileHeader.h"

#include "PvrLegacyFormat.h"
#include "PvrtcGrid.h"
#include "imagelib/codecs/Image.h"

namespace UniversalImageLoader {

namespace {

constexpr quint32 Version3 = 0x03525650;
constexpr quint32 LegacyMagic = 0x21525650; // "PVR!"

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. The
// bytes 'P', 'V', 'R', '!' give 0x21525650.
quint32 field(const quint8* bytes, int offset)
{
    const quint8* p = bytes + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

bool isUnsignedChannelType(quint32 channelType)
{
    // unsigned byte and unsigned short, normalised or not
    return channelType == 0 || channelType == 2 || channelType == 4 || channelType == 6;
}

bool parseLegacy(const quint8* bytes, PvrFileHeader* header)
{
    // A legacy header starts with its own length, which has to be 52.
    if (field(bytes, 0) != quint32(PvrFileHeader::Size))
        return false;
    const quint32 flags = field(bytes, 16);
    header->legacy = true;
    header->height = field(bytes, 4);
    header->width = field(bytes, 8);
    // Flags of 0x10019 mean type 0x19 with the rows flipped.
    header->format = PvrLegacyFormat::dataFormatOfType(flags & PvrLegacyFormat::TypeMask);
    header->flipped = flags & PvrLegacyFormat::FlippedFlag;
    header->dataOffset = PvrFileHeader::Size;
    return true;
}

bool parseVersion3(const quint8* bytes, PvrFileHeader* header)
{
    header->format = PvrPixelFormat(quint64(field(bytes, 8)) | quint64(field(bytes, 12)) << 32);
    // The channel type is checked only for uncompressed formats; compressed ones pass with any
    // value.
    if (!header->format.isCompressed() && !isUnsignedChannelType(field(bytes, 20)))
        return false;
    header->height = field(bytes, 24);
    header->width = field(bytes, 28);
    const quint32 metadataSize = field(bytes, 48);
    if (metadataSize > PvrFileHeader::MaxMetadataSize)
        return false;
    // Metadata of 100 bytes puts the data at offset 152.
    header->dataOffset = quint64(PvrFileHeader::Size) + metadataSize;
    return true;
}

} // namespace

bool PvrFileHeader::parse(const quint8* bytes, PvrFileHeader* header)
{
    *header = PvrFileHeader();
    bool parsed = false;
    // Version 3 is tested first, so a match at offset 0 decides whatever offset 44 holds.
    if (field(bytes, 0) == Version3)
        parsed = parseVersion3(bytes, header);
    else if (field(bytes, 44) == LegacyMagic)
        parsed = parseLegacy(bytes, header);
    if (!parsed || !header->format.isSupported() || !Image::isAcceptableSize(header->width, header->height))
        return false;
    return !header->format.isPvrtc() || PvrtcGrid::isValidSize(header->width, header->height);
}

} // namespace UniversalImageLoader
