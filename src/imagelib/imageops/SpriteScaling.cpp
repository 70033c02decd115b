#include "SpriteScaling.h"

#include "PixelArtUpscalers.h"
#include "settings/core/Error.h"

#include <cmath>

namespace {

const qint64 maximumPixels = qint64(8192) * 8192;

// Rounded in single precision, then to the nearest integer; absurd factors are held
// at a size that fails the limit instead of overflowing.
int scaledSide(int side, double factor)
{
    const double rounded = std::floor(double(float(side * factor)) + 0.5);
    if (!(rounded < 1e9))
        return 1000000000;
    return rounded > 0 ? int(rounded) : 0;
}

// The size the mode really produces: the pixel-art modes have their own factor.
QSize outputSize(const QImage& image, double factor, ScaleMode mode)
{
    switch (mode) {
    case Scale2x:
    case Eagle:
    case Hq2x:
        return image.size() * 2;
    case Scale3x:
        return image.size() * 3;
    case Scale4x:
        return image.size() * 4;
    default:
        return QSize(scaledSide(image.width(), factor), scaledSide(image.height(), factor));
    }
}

QImage scaleByMode(const QImage& image, const QSize& size, ScaleMode mode)
{
    switch (mode) {
    case Smooth:
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case Fast:
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    case Scale2x:
        return scale2x(image);
    case Scale3x:
        return scale3x(image);
    case Scale4x:
        return scale4x(image);
    case Eagle:
        return eagle2x(image);
    case Hq2x:
        return hq2xWithAlpha(image);
    }
    return QImage();
}

} // namespace

QImage scaleImage(const QImage& image, double factor, ScaleMode mode)
{
    if (factor == 1.0 && (mode == Smooth || mode == Fast))
        return image;
    const QSize size = outputSize(image, factor, mode);
    if (qint64(size.width()) * qint64(size.height()) > maximumPixels)
        throw Error(42, QStringLiteral("Scaled sprite exceeds maximum texture size"));
    return scaleByMode(image, size, mode).convertToFormat(QImage::Format_ARGB32);
}
