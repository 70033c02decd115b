/*
 * Writes the packed sheet as a PVR texture. pixelType() translates the output format into the
 * 64-bit number of the PVR header, and write() passes that number with the sheet to the image
 * library. The sheet is composed before the format and size checks, so a sheet without area is
 * reported as Error 12 before any Error 14.
 */
#include "ImageExporterPvr.h"

#include "TextureFormats.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

namespace {

// Compressed formats of the PVR version 3 header.
constexpr quint64 Pvrtc2Rgb = 0;
constexpr quint64 Pvrtc2Rgba = 1;
constexpr quint64 Pvrtc4Rgb = 2;
constexpr quint64 Pvrtc4Rgba = 3;
constexpr quint64 Etc1 = 6;

// Channel names, first channel in the lowest byte; then the bits per channel likewise.
constexpr quint64 uncompressed(const char (&names)[5], quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    // For "rgba" with 8 bits each, the names give 0x61626772 in the low half and the bits
    // 0x08080808 in the high half. Each part is widened to 64 bits before its shift, as a shift by
    // 32 or more would not fit an int.
    return quint64(quint8(names[0])) | quint64(quint8(names[1])) << 8 | quint64(quint8(names[2])) << 16
        | quint64(quint8(names[3])) << 24 | quint64(b0) << 32 | quint64(b1) << 40 | quint64(b2) << 48
        | quint64(b3) << 56;
}

bool isPowerOfTwo(int value)
{
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 64 & 63 is 0, but
    // 96 & 95 is 64. Zero would pass that test too and is ruled out first.
    return value > 0 && (value & (value - 1)) == 0;
}

void checkPvrtcSize(const QSize& size)
{
    // Squareness is tested first, so 512 x 256 gets this message although both sides are powers of
    // two.
    if (size.width() != size.height())
        throw Error(14, QStringLiteral("PVRTC compression reqires squared textures. Please deactivate allow free size."));
    if (!isPowerOfTwo(size.width()) || !isPowerOfTwo(size.height()))
        throw Error(14, QStringLiteral("PVRTC reqires power of two (POT) textures. Please deactivate allow free size."));
}

} // namespace

QString ImageExporterPvr::defaultFileName() const
{
    return QStringLiteral("out.pvr");
}

std::optional<quint64> ImageExporterPvr::pixelType(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::RGBA8888:
        return uncompressed("rgba", 8, 8, 8, 8);
    case SettingsBase::BGRA8888:
        return uncompressed("bgra", 8, 8, 8, 8);
    case SettingsBase::RGBA4444:
        return uncompressed("rgba", 4, 4, 4, 4);
    case SettingsBase::RGB888:
        // The written \0 fills the fourth name byte and brings the literal to the five characters
        // that the array parameter demands.
        return uncompressed("rgb\0", 8, 8, 8, 0);
    case SettingsBase::RGB565:
        return uncompressed("rgb\0", 5, 6, 5, 0);
    case SettingsBase::RGBA5551:
        return uncompressed("rgba", 5, 5, 5, 1);
    case SettingsBase::PVRTC2:
        return Pvrtc2Rgba;
    case SettingsBase::PVRTC4:
        return Pvrtc4Rgba;
    case SettingsBase::PVRTC2_NOALPHA:
        return Pvrtc2Rgb;
    case SettingsBase::PVRTC4_NOALPHA:
        return Pvrtc4Rgb;
    case SettingsBase::ALPHA:
        return uncompressed("a000", 8, 0, 0, 0);
    case SettingsBase::ALPHA_INTENSITY:
        return uncompressed("ai00", 8, 8, 0, 0);
    case SettingsBase::ETC1:
        return Etc1;
    default:
        return std::nullopt;
    }
}

void ImageExporterPvr::write(const Settings* settings, const PackedTexture& texture)
{
    const QImage image = prepareImage(settings, texture);
    const SettingsBase::OutputFormat format = settings->outputFormat();
    const std::optional<quint64> type = pixelType(format);
    // Tests whether a type is present, not its value: PVRTC2_NOALPHA maps to the number 0 and is
    // valid.
    if (!type)
        throw Error(14, QStringLiteral("Output format not supported by PVR exporter"));
    if (isPvrtcFormat(format))
        checkPvrtcSize(image.size());
    // The plain, gzip and zlib variants share the format name "pvr"; the staging copy keeps the
    // target's file name, so the ending still selects the container.
    saveWithImageLibrary(QStringLiteral("pvr"), image,
                         {{QStringLiteral("premultipliedAlpha"), settings->premultiplyAlpha()},
                          {QStringLiteral("flipped"), settings->flipPVR()},
                          {QStringLiteral("pixelformat"), QVariant::fromValue<quint64>(*type)}});
}
