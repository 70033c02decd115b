/*
 * Maps between pixel format ids and the type numbers of legacy PVR headers through one table.
 * Writers look up a row by the requested id, while readers start from the type and get the layout
 * of the stored data. Some types can be read but not written; they are handled outside the table.
 */
#include "PvrLegacyFormat.h"

#include <iterator>

namespace UniversalImageLoader {

namespace {

// Takes four channel names, padded with zero characters, and their widths. Being constexpr, it
// lets the table be built at compile time.
constexpr quint64 id(const char names[5], quint8 b0, quint8 b1 = 0, quint8 b2 = 0, quint8 b3 = 0)
{
    return PvrPixelFormat::channels(names, b0, b1, b2, b3).id();
}

// clang-format off
constexpr PvrLegacyFormat WritableFormats[] = {
    {PvrPixelFormat::PVRTC_2bpp_RGB,  0x18, false, 2,  {0, 0, 0, 0}, PvrPixelFormat::PVRTC_2bpp_RGB},
    {PvrPixelFormat::PVRTC_2bpp_RGBA, 0x18, true,  2,  {0, 0, 0, 1}, PvrPixelFormat::PVRTC_2bpp_RGBA},
    {PvrPixelFormat::PVRTC_4bpp_RGB,  0x19, false, 4,  {0, 0, 0, 0}, PvrPixelFormat::PVRTC_4bpp_RGB},
    {PvrPixelFormat::PVRTC_4bpp_RGBA, 0x19, true,  4,  {0, 0, 0, 1}, PvrPixelFormat::PVRTC_4bpp_RGBA},
    {id("ai00", 8, 8),        0x17, false, 16, {0, 0, 0, 0}, id("ia\0\0", 8, 8)},
    {id("rgba", 4, 4, 4, 4),  0x10, true,  16, {0xF000, 0x0F00, 0x00F0, 0x000F}, id("rgba", 4, 4, 4, 4)},
    {id("rgba", 5, 5, 5, 1),  0x11, true,  16, {0xF800, 0x07C0, 0x003E, 0x0001}, id("rgba", 5, 5, 5, 1)},
    {id("rgb\0", 5, 6, 5),    0x13, false, 16, {0xF800, 0x07E0, 0x001F, 0}, id("rgb\0", 5, 6, 5)},
    {id("rgb\0", 8, 8, 8),    0x15, false, 24, {0xFF0000, 0xFF00, 0xFF, 0}, id("rgb\0", 8, 8, 8)},
    {id("rgba", 8, 8, 8, 8),  0x12, true,  32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, id("rgba", 8, 8, 8, 8)},
    {id("bgra", 8, 8, 8, 8),  0x1A, true,  32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, id("bgra", 8, 8, 8, 8)},
};
// clang-format on

} // namespace

// The result points into the static table, so it stays valid and must not be deleted.
const PvrLegacyFormat* PvrLegacyFormat::forPixelId(quint64 pixelId)
{
    for (const PvrLegacyFormat& format : WritableFormats)
        if (format.pixelId == pixelId)
            return &format;
    return nullptr;
}

PvrPixelFormat PvrLegacyFormat::dataFormatOfType(quint32 type)
{
    // These three types have no row in the table, so forPixelId never offers them for writing.
    switch (type) {
    case 0x16:
        return PvrPixelFormat::channels("i\0\0\0", 8);
    case 0x1B:
        return PvrPixelFormat::channels("a\0\0\0", 8);
    case 0x36:
        return PvrPixelFormat::compressed(PvrPixelFormat::ETC1);
    default:
        break;
    }
    // The last entry of a type is the one with alpha, which is what PVRTC decodes to.
    for (auto format = std::rbegin(WritableFormats); format != std::rend(WritableFormats); ++format)
        if (format->type == type)
            return PvrPixelFormat(format->dataFormat);
    // All bits set is an id that isSupported() refuses, so PvrFileHeader::parse rejects files of
    // unknown type. For type 0x18 the backward search above meets the RGBA row before the RGB one.
    return PvrPixelFormat(~quint64(0));
}

} // namespace UniversalImageLoader
