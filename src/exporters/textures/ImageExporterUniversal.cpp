/*
 * Saves the sheet through the image library under the format name and options that belong to the
 * chosen texture format. libraryFormat() makes that choice, and write() joins it with the composed
 * image. The choice comes after composing, so an unsupported format is refused only once the sheet
 * exists.
 */
#include "ImageExporterUniversal.h"

#include "imagelib/codecs/PpmCodec.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

using QtUniversalImageLoader::ImageLoaderOptions;

namespace {

struct LibraryFormat
{
    QString name;
    ImageLoaderOptions options;
};

LibraryFormat libraryFormat(const Settings* settings)
{
    // Both PPM flavours use the same library name and differ only in the "format" option.
    const auto ppm = [](UniversalImageLoader::PPM_Format flavour) {
        return LibraryFormat{QStringLiteral("ppm"), {{QStringLiteral("format"), QVariant::fromValue(flavour)}}};
    };
    switch (settings->textureFormat()) {
    case SettingsBase::png:
        // createTextureWriter() sends PNG here only for a level other than 0, and that level goes
        // to the library unchanged.
        return {QStringLiteral("png"), {{QStringLiteral("PresetOptimization"), settings->pngOptimizationLevel()}}};
    case SettingsBase::tga:
        return {QStringLiteral("tga"), {}};
    case SettingsBase::tiff:
        return {QStringLiteral("tiff"), {}};
    case SettingsBase::pkm:
        return {QStringLiteral("pkm"), {}};
    case SettingsBase::ppm_ascii:
        return ppm(UniversalImageLoader::PPM_Ascii);
    case SettingsBase::ppm_binary:
        return ppm(UniversalImageLoader::PPM_Binary);
    // JPG, BMP and the PVR formats end here; createTextureWriter() gives them other writers.
    default:
        throw Error(12, QStringLiteral("ImageExporterUniversal can't write that format."));
    }
}

} // namespace

QString ImageExporterUniversal::defaultFileName() const
{
    return QStringLiteral("out.png");
}

void ImageExporterUniversal::write(const Settings* settings, const PackedTexture& texture)
{
    const QImage image = prepareImage(settings, texture);
    const LibraryFormat format = libraryFormat(settings);
    saveWithImageLibrary(format.name, image, format.options);
}
