#include "ImageRotation.h"

#include "ScanLines.h"
#include "settings/core/Error.h"

#include <QTransform>

namespace {

QImage allocateRotated(const QImage& image)
{
    QImage result(image.height(), image.width(), image.format());
    if (result.isNull())
        throw Error(53, QStringLiteral("Out of memory"));
    return result;
}

// 32-bit formats are moved value by value; for the others Qt's exact 90 degree
// transformation is used and the result brought back to the input's format.
QImage rotate(const QImage& image, bool clockwise)
{
    if (image.isNull())
        return QImage();
    if (image.depth() != 32) {
        allocateRotated(image); // fail early and cleanly when there is no room
        const QImage rotated = image.transformed(QTransform().rotate(clockwise ? 90 : -90));
        if (rotated.isNull())
            throw Error(53, QStringLiteral("Out of memory"));
        return ScanLines::inFormatOf(rotated, image);
    }
    QImage result = allocateRotated(image);
    const int w = image.width(), h = image.height();
    uchar* const bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    auto outputPixel = [bits, stride](int x, int y) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
    for (int y = 0; y < h; ++y) {
        const QRgb* in = ScanLines::constRow(image, y);
        for (int x = 0; x < w; ++x)
            *(clockwise ? outputPixel(h - 1 - y, x) : outputPixel(y, w - 1 - x)) = in[x];
    }
    return result;
}

} // namespace

QImage rotateImageClockwise(const QImage& image)
{
    return rotate(image, true);
}

QImage rotateImageCounterClockwise(const QImage& image)
{
    return rotate(image, false);
}
