/*
 * Connects the plugin interface to savePKM() and loadPKM(), converting between QImage and the
 * library's own Image on the way; the options play no part in either direction.
 */
#include "PKMLoaderPlugin.h"

#include "imagelib/ImageConversion.h"
#include "imagelib/pkm/PkmFile.h"

namespace QtUniversalImageLoader {

PKMLoaderPlugin::PKMLoaderPlugin(ImageLoader*, bool autoUnregister)
    : FixedFormatLoaderPlugin({QStringLiteral("pkm")}, QStringLiteral("PKM"), autoUnregister, ReadWrite,
                              QStringLiteral("PKM file format (etc1)"))
{
}

bool PKMLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions&)
{
    return UniversalImageLoader::savePKM(fileName, *fromQImage(image));
}

bool PKMLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions*)
{
    // Refused before the file is touched. The image and the format name are written only after a
    // successful load.
    if (!image)
        return false;
    const std::unique_ptr<UniversalImageLoader::Image> loaded = UniversalImageLoader::loadPKM(fileName);
    if (!loaded)
        return false;
    *image = toQImage(*loaded);
    if (format)
        *format = QStringLiteral("pkm");
    return true;
}

} // namespace QtUniversalImageLoader
