#pragma once

#include <QImage>

// Scan-line access to 32-bit ARGB images, shared by the image operations.
namespace ScanLines {

inline const QRgb* constRow(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

inline QRgb* row(QImage& image, int y)
{
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

// A read-only image of the rectangle inside source that shares source's pixels (no
// copy): it keeps them alive, and writing to it detaches it like any shared image.
inline QImage view(const QImage& source, const QRect& rect)
{
    if (rect == source.rect())
        return source;
    auto* keeper = new QImage(source);
    const uchar* first = keeper->constBits() + qsizetype(rect.top()) * keeper->bytesPerLine()
        + qsizetype(rect.left()) * (keeper->depth() / 8);
    return QImage(first, rect.width(), rect.height(), keeper->bytesPerLine(), keeper->format(),
                  [](void* info) { delete static_cast<QImage*>(info); }, keeper);
}

// The image in Format_ARGB32, shared without copying when it already is.
inline QImage argb32(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// result converted back to the format of model (no copy when it already has it).
inline QImage inFormatOf(const QImage& result, const QImage& model)
{
    return result.format() == model.format() ? result : result.convertToFormat(model.format());
}

// Applies pixelFunction to every pixel of image into a new ARGB32 image of the same size.
template<typename PixelFunction>
QImage mapPixels(const QImage& image, PixelFunction pixelFunction)
{
    if (image.isNull())
        return QImage();
    const QImage source = argb32(image);
    QImage result(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = constRow(source, y);
        QRgb* out = row(result, y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = pixelFunction(in[x]);
    }
    return result;
}

} // namespace ScanLines
