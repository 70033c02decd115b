/*
 * Reads and writes Targa files by converting between QImage and the image type of the TGA codec;
 * save options are ignored.
 */
#include "TGALoaderPlugin.h"

#include "imagelib/ImageConversion.h"
#include "imagelib/codecs/TgaCodec.h"

namespace QtUniversalImageLoader {

TGALoaderPlugin::TGALoaderPlugin(ImageLoader*, bool autoUnregister)
    : FixedFormatLoaderPlugin({QStringLiteral("tga")}, QStringLiteral("TGA"), autoUnregister, ReadWrite,
                              QStringLiteral("Targa image format"))
{
}

bool TGALoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions&)
{
    return UniversalImageLoader::saveTGA(fileName, *fromQImage(image));
}

// Nothing is written to the outputs until the decode has succeeded, so a failed load leaves them
// unchanged. The image pointer is required; format and options may be null.
bool TGALoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options)
{
    if (!image)
        return false;
    const auto loaded = UniversalImageLoader::loadTGA(fileName);
    if (!loaded)
        return false;
    *image = toQImage(*loaded);
    if (options)
        options->clear();
    if (format)
        *format = QStringLiteral("tga");
    return true;
}

} // namespace QtUniversalImageLoader
