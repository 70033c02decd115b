/*
 * Reads and writes TIFF files by converting between QImage and the image type of the TIFF codec,
 * always asking for uncompressed output.
 */
#include "TIFFLoaderPlugin.h"

#include "imagelib/ImageConversion.h"
#include "imagelib/codecs/TiffCodec.h"

namespace QtUniversalImageLoader {

namespace {

const quint16 NoCompression = 1;

} // namespace

TIFFLoaderPlugin::TIFFLoaderPlugin(ImageLoader*, bool autoUnregister)
    : FixedFormatLoaderPlugin({QStringLiteral("tif"), QStringLiteral("tiff")}, QStringLiteral("TIFF"),
                              autoUnregister, ReadWrite, QStringLiteral("Tagged Image File Format"))
{
}

bool TIFFLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions&)
{
    return UniversalImageLoader::saveTIFF(fileName, *fromQImage(image), NoCompression);
}

// The options map is not touched, so the caller's entries survive a load. The reported format is
// "tiff" for files named ".tif" too, and a failed decode leaves both outputs unchanged.
bool TIFFLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions*)
{
    if (!image)
        return false;
    const auto loaded = UniversalImageLoader::loadTIFF(fileName);
    if (!loaded)
        return false;
    *image = toQImage(*loaded);
    if (format)
        *format = QStringLiteral("tiff");
    return true;
}

} // namespace QtUniversalImageLoader
