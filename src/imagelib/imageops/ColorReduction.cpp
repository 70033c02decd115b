/*
 * Converts an image to the colours its output format can hold. reduceImage brings it to 32-bit
 * ARGB, flattens it where needed and then takes one exit: alpha or intensity grey, plain
 * premultiplication, or reduction by dither type. Work that treats each pixel alone runs through
 * ScanLines::mapPixels, while error diffusion goes to ditherImage, because there a pixel depends
 * on those before it. No state is kept between calls.
 */
#include "ColorReduction.h"

#include "Dithering.h"
#include "QuantFormat.h"
#include "ScanLines.h"

#include <QPainter>

namespace {

// round(channel * alpha / 255): channel * alpha / 255 never lies exactly halfway.
int premultiplied(int channel, int alpha)
{
    // Adding 127 before the integer division does the rounding: 201 at alpha 128 is 25728 / 255 =
    // 100.89, and 25855 / 255 gives 101.
    return (channel * alpha + 127) / 255;
}

QRgb premultiplyPixel(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    return qRgba(premultiplied(qRed(pixel), alpha), premultiplied(qGreen(pixel), alpha),
                 premultiplied(qBlue(pixel), alpha), alpha);
}

QImage reduceWith(const QImage& image, const QuantTables& tables, bool premultiply)
{
    // Premultiplies before the table lookup; the other way round, the scaled colours could fall
    // between the levels of the format.
    if (premultiply)
        return ScanLines::mapPixels(image, [&tables](QRgb pixel) { return tables.apply(premultiplyPixel(pixel)); });
    return ScanLines::mapPixels(image, [&tables](QRgb pixel) { return tables.apply(pixel); });
}

QImage flattenOnto(const QImage& image, const QColor& backgroundColor)
{
    QImage result(image.size(), QImage::Format_ARGB32);
    // rgb() is opaque whatever alpha the background colour has, so the flattened image is opaque
    // everywhere.
    result.fill(backgroundColor.rgb());
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

// Lists the formats that skip quantisation. A format missing here counts as reduced and is passed
// on to toQuantFormat.
bool isReducedFormat(SettingsBase::OutputFormat format)
{
    switch (format) {
    case SettingsBase::RGBA8888:
    case SettingsBase::BGRA8888:
    case SettingsBase::RGB888:
    case SettingsBase::PVRTC2:
    case SettingsBase::PVRTC4:
    case SettingsBase::PVRTC2_NOALPHA:
    case SettingsBase::PVRTC4_NOALPHA:
    case SettingsBase::ETC1:
    case SettingsBase::ALPHA:
    case SettingsBase::ALPHA_INTENSITY:
        return false;
    default:
        return true;
    }
}

// The two Alpha variants differ from their plain forms in the kernel number and in spreading the
// alpha error too.
QImage reduceByDitherType(const QImage& image, int quantFormat, SettingsBase::DitherType ditherType,
                          bool premultiply)
{
    switch (ditherType) {
    case SettingsBase::NearestNeighbour:
        return reduceColorsNearest(image, quantFormat, premultiply);
    case SettingsBase::Linear:
        return reduceColorsLinear(image, quantFormat, premultiply);
    case SettingsBase::FloydSteinberg:
        return ditherImage(DitherFloydSteinberg, image, quantFormat, false, premultiply);
    case SettingsBase::FloydSteinbergAlpha:
        return ditherImage(DitherFloydSteinbergAlpha, image, quantFormat, true, premultiply);
    case SettingsBase::Atkinson:
        return ditherImage(DitherAtkinson, image, quantFormat, false, premultiply);
    case SettingsBase::AtkinsonAlpha:
        return ditherImage(DitherAtkinsonAlpha, image, quantFormat, true, premultiply);
    }
    // Reached only by a value outside the cases above; the image comes back neither reduced nor
    // premultiplied.
    return image;
}

} // namespace

QImage reduceImage(const QImage& image, SettingsBase::OutputFormat format, const QColor& backgroundColor,
                   SettingsBase::DitherType ditherType, bool premultiplyAlpha)
{
    if (image.isNull())
        return QImage();
    QImage result = ScanLines::argb32(image);
    // Must precede premultiplication: at alpha 255 that step changes nothing, as (c * 255 + 127) /
    // 255 is c again.
    if (format == SettingsBase::RGB888 || format == SettingsBase::RGB565)
        result = flattenOnto(result, backgroundColor);
    // This exit and the next one ignore both ditherType and premultiplyAlpha.
    if (format == SettingsBase::ALPHA)
        return alphaImage(result);
    if (format == SettingsBase::ALPHA_INTENSITY)
        return intensityImage(result);
    if (!isReducedFormat(format))
        return premultiplyAlpha ? premultiplyImage(result) : result;
    return reduceByDitherType(result, toQuantFormat(format), ditherType, premultiplyAlpha);
}

QImage reduceColorsNearest(const QImage& image, int quantFormat, bool premultiply)
{
    return reduceWith(image, QuantTables::nearest(quantFormat), premultiply);
}

QImage reduceColorsLinear(const QImage& image, int quantFormat, bool premultiply)
{
    return reduceWith(image, QuantTables::truncate(quantFormat), premultiply);
}

QImage premultiplyImage(const QImage& image)
{
    return ScanLines::mapPixels(image, premultiplyPixel);
}

QImage alphaImage(const QImage& image)
{
    // The multiplication copies the level into all three colour bytes: alpha 0x80 gives
    // 0xff808080.
    return ScanLines::mapPixels(image, [](QRgb pixel) { return 0xff000000u + QRgb(qAlpha(pixel)) * 0x010101u; });
}

QImage intensityImage(const QImage& image)
{
    return ScanLines::mapPixels(image, [](QRgb pixel) {
        // The added 1 rounds to nearest: a sum of 61 gives 62 / 3 = 20, a sum of 62 gives 63 / 3 =
        // 21.
        const int grey = (qRed(pixel) + qGreen(pixel) + qBlue(pixel) + 1) / 3; // sums never end in exactly .5
        return qRgba(grey, grey, grey, qAlpha(pixel));
    });
}
