/*
 * Copies pixels between the codecs' Image and QImage, one row at a time because QImage may pad its
 * rows. Both directions decide once whether alpha counts and otherwise force it to 255.
 */
#include "ImageConversion.h"

namespace QtUniversalImageLoader {

using UniversalImageLoader::Color32;
using UniversalImageLoader::Image;

// Converts only the first depth layer, since rows are addressed by y alone.
QImage toQImage(const Image& image)
{
    const bool hasAlpha = image.format() == Image::Format_ARGB;
    QImage result(int(image.width()), int(image.height()), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // QImage is null for an empty size or when its buffer cannot be allocated; there are no rows
    // to write then.
    if (result.isNull())
        return result;
    for (uint y = 0; y < image.height(); ++y) {
        const Color32* source = image.scanLine(y);
        QRgb* target = reinterpret_cast<QRgb*>(result.scanLine(int(y)));
        for (uint x = 0; x < image.width(); ++x)
            target[x] = hasAlpha ? source[x].toRgb() : qRgb(source[x].r, source[x].g, source[x].b);
    }
    return result;
}

namespace {

// The 32-bit form whose raw values equal what QImage::pixel reports for the image.
QImage toPixelFormat32(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        break;
    }
    // Staying premultiplied keeps the stored values: half-transparent red held as alpha 128, red
    // 128 is not scaled back up to red 255.
    if (image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

// Never returns a null pointer: a null QImage gives an empty Image that still has its format set.
std::unique_ptr<Image> fromQImage(const QImage& image)
{
    const bool hasAlpha = image.hasAlphaChannel();
    auto result = std::make_unique<Image>();
    result->setFormat(hasAlpha ? Image::Format_ARGB : Image::Format_RGB);
    // The image exists already: converting it for a writer needs no reading limit.
    if (image.isNull() || !result->allocateComposed(uint(image.width()), uint(image.height())))
        return result;
    const QImage source = toPixelFormat32(image);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        Color32* target = result->scanLine(uint(y));
        for (int x = 0; x < source.width(); ++x) {
            target[x] = Color32::fromRgb(line[x]);
            // The top byte of a pixel without alpha carries no meaning, so it is not passed on.
            if (!hasAlpha)
                target[x].a = 255;
        }
    }
    return result;
}

} // namespace QtUniversalImageLoader
