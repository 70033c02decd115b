/*
 * Sends surface data to the codec its pixel format calls for: PVRTC and ETC1 have their own, and
 * the other formats go to PvrPixelConverter. flipRows knows nothing of formats and works on plain
 * pixels, so it belongs before encode or after decode.
 */
#include "PvrTranscoder.h"

#include "PvrPixelConverter.h"
#include "PvrtcDecoder.h"
#include "PvrtcEncoder.h"
#include "imagelib/pkm/Etc1.h"

#include <algorithm>
#include <vector>

namespace UniversalImageLoader {

namespace {

bool decodeEtc1(const quint8* data, quint64 size, Image& image)
{
    if (size < Etc1::encodedSize(image.width(), image.height()))
        return false;
    // The ETC1 decoder fills tightly packed rows of three bytes a pixel, so the colours pass
    // through this buffer before they gain an alpha of 255.
    std::vector<quint8> rgb(image.pixelCount() * 3);
    Etc1::decodeImage(data, rgb.data(), image.width(), image.height(), 3, int(image.width() * 3));
    for (quint64 i = 0; i < image.pixelCount(); ++i)
        image.pixels()[i] = Color32::fromRgba(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255);
    return true;
}

bool hasAlpha(PvrPixelFormat pvrtc)
{
    return pvrtc.lowWord() == PvrPixelFormat::PVRTC_2bpp_RGBA || pvrtc.lowWord() == PvrPixelFormat::PVRTC_4bpp_RGBA;
}

} // namespace

QByteArray PvrTranscoder::encode(const Image& image, PvrPixelFormat format, bool premultiplied)
{
    // isSupported also accepts ETC1, which can be read but not written, hence the second test.
    if (!format.isSupported() || format.isEtc1())
        return QByteArray();
    if (!format.isPvrtc())
        return PvrPixelConverter::fromRgba(image, format);
    PvrtcEncoder::Options options;
    options.twoBpp = format.isPvrtc2bpp();
    options.alpha = hasAlpha(format);
    options.premultiplied = premultiplied;
    return PvrtcEncoder::encode(image, options);
}

bool PvrTranscoder::decode(const quint8* data, quint64 size, PvrPixelFormat format, Image& image)
{
    if (format.isPvrtc()) {
        if (!PvrtcDecoder::decode(data, size, format.isPvrtc2bpp(), image))
            return false;
        // Blocks under an RGB id can still hold translucent colours, so alpha is overwritten.
        if (!hasAlpha(format))
            for (quint64 i = 0; i < image.pixelCount(); ++i)
                image.pixels()[i].a = 255;
        return true;
    }
    if (format.isEtc1())
        return decodeEtc1(data, size, image);
    return PvrPixelConverter::toRgba(data, size, format, image);
}

} // namespace UniversalImageLoader

namespace UniversalImageLoader {

void PvrTranscoder::flipRows(Image& image)
{
    // Height 5 swaps rows 0 and 4, then 1 and 3, and leaves row 2. For height 0, bottom wraps to
    // the largest uint and the second condition ends the loop at once.
    for (uint top = 0, bottom = image.height() - 1; top < bottom && bottom < image.height(); ++top, --bottom)
        std::swap_ranges(image.scanLine(top), image.scanLine(top) + image.width(), image.scanLine(bottom));
}

} // namespace UniversalImageLoader
