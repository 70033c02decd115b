#include "PSDLoaderPlugin.h"

#include "imagelib/ImageConversion.h"
#include "imagelib/codecs/PsdCodec.h"

namespace QtUniversalImageLoader {

namespace {

// The merged image holds colours blended over white; recover the colours before blending.
// Values that do not come from such a blend are clamped instead of wrapping around.
QRgb unblendFromWhite(QRgb pixel)
{
    const int a = qAlpha(pixel);
    if (a == 0)
        return 0;
    const auto unblend = [a](int c) { return qBound(0, (c + a - 255) * 255 / a, 255); };
    return qRgba(unblend(qRed(pixel)), unblend(qGreen(pixel)), unblend(qBlue(pixel)), a);
}

} // namespace

PSDLoaderPlugin::PSDLoaderPlugin(ImageLoader*, bool autoUnregister)
    : FixedFormatLoaderPlugin({QStringLiteral("psd")}, QStringLiteral("PSD"), autoUnregister, ReadOnly,
                              QStringLiteral("Photoshop image format"))
{
}

bool PSDLoaderPlugin::save(const QString&, const QImage&, const ImageLoaderOptions&)
{
    return false;
}

bool PSDLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions*)
{
    if (!image)
        return false;
    const auto loaded = UniversalImageLoader::loadPSD(fileName);
    if (!loaded)
        return false;
    QImage result = toQImage(*loaded);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = unblendFromWhite(line[x]);
    }
    *image = result;
    if (format)
        *format = QStringLiteral("psd");
    return true;
}

} // namespace QtUniversalImageLoader
