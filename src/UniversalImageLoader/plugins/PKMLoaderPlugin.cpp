/*
 * Connects the PKM codec to the plug-in interface: this class converts between QImage and the
 * codec's image, and leaves the file format to savePKM and loadPKM.
 */
#include "PKMLoaderPlugin.h"

#include "ImageConversion.h"
#include "pkm/PkmFile.h"

namespace QtUniversalImageLoader {

PKMLoaderPlugin::PKMLoaderPlugin(ImageLoader*, bool autoUnregister)
    : ImageLoaderPlugin({QStringLiteral("pkm")}, QStringLiteral("PKM"), autoUnregister)
{
}

bool PKMLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions&)
{
    return UniversalImageLoader::savePKM(fileName, *fromQImage(image));
}

// Writes to image and format only after the file has loaded, so a failure leaves both as they
// were. The format pointer may be null; the image pointer may not.
bool PKMLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions*)
{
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

QList<ImageLoaderOption> PKMLoaderPlugin::options() const
{
    return {};
}

bool PKMLoaderPlugin::canRead() const
{
    return true;
}

bool PKMLoaderPlugin::canWrite() const
{
    return true;
}

ImageFormats PKMLoaderPlugin::formats() const
{
    return {{QStringLiteral("pkm"), QStringLiteral("PKM file format (etc1)")}};
}

} // namespace QtUniversalImageLoader
