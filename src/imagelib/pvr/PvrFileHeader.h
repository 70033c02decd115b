#pragma once

#include "PvrPixelFormat.h"

#include <QtGlobal>

namespace UniversalImageLoader {

// What a reader needs from the header of a PVR file, version 2 (legacy, "PVR!" at offset 44)
// or version 3 (0x03525650 at offset 0). Both headers are 52 bytes, little-endian.
struct PvrFileHeader
{
    static constexpr int Size = 52;
    static constexpr quint32 MaxMetadataSize = 16 * 1024 * 1024;

    bool legacy = false;
    PvrPixelFormat format;
    quint32 width = 0;
    quint32 height = 0;
    bool flipped = false; // legacy files: rows stored from the bottom up
    quint64 dataOffset = 0;

    // Parses the first Size bytes. False for anything this program cannot decode: other
    // versions, unsupported pixel types or channel types, sizes the codec image refuses, and
    // version 3 metadata above MaxMetadataSize.
    static bool parse(const quint8* bytes, PvrFileHeader* header);

    // Bytes from the start of the file to the end of the first surface.
    quint64 requiredLength() const { return dataOffset + format.dataSize(width, height); }
};

} // namespace UniversalImageLoader
