/*
 * Offers PowerVR textures to the loader framework and describes the choices a user has when saving
 * them. Saving passes the QImage and the options straight to savePVR, while loading decodes into
 * the codec's image type and converts that to a QImage. The descriptors are built by small helpers
 * on each call to options(), so their texts follow the translation installed at that moment. The
 * extensions are named both in the constructor and in formats().
 */
#include "PVRLoaderPlugin.h"

#include "imagelib/ImageConversion.h"
#include "imagelib/pvr/PvrReading.h"
#include "imagelib/pvr/PvrWriting.h"

#include <QObject>

namespace QtUniversalImageLoader {

namespace {

// The integer is what the option carries when this entry is chosen; key, label and description
// only present it.
ImageLoaderOptionValue pixelTypeEntry(const QString& key, const char* label, const char* description, int value)
{
    return ImageLoaderOptionValue{key, QObject::tr(label), QObject::tr(description), value};
}

ImageLoaderOption pixelTypeOption()
{
    ImageLoaderOption option;
    option.name = QStringLiteral("pixelType");
    option.label = QObject::tr("Pixel type");
    option.description = QObject::tr("Pixel storage format and compression");
    option.type = ImageLoaderOption::Enumeration;
    option.defaultValue = 4;
    option.entries = {
        pixelTypeEntry(QStringLiteral("RGB565"), "RGB 565", "RGB data, 5 bits for red and blue channels, 6 bits for green", 19),
        pixelTypeEntry(QStringLiteral("RGB888"), "RGB 888", "RGB data, 8 bits for each channel", 21),
        pixelTypeEntry(QStringLiteral("RGBA4444"), "RGBA 4444", "RGBA data, 4 bits for each channel", 16),
        pixelTypeEntry(QStringLiteral("RGBA8888"), "RGBA 8888", "RGBA data, 8 bits for each channel", 18),
        pixelTypeEntry(QStringLiteral("RGBA5551"), "RGBA 5551",
                       "RGBA data, 5 bits for each color channel, one bit for alpha channel", 17),
        pixelTypeEntry(QStringLiteral("BGRA8888"), "BGRA 8888", "BGRA data, 8 bits for each channel", 26),
        pixelTypeEntry(QStringLiteral("PVRTC2"), "PVRTC 2", "PVRTC compression format, 2 bits per pixel", 24),
        pixelTypeEntry(QStringLiteral("PVRTC4"), "PVRTC 4", "PVRTC compression format, 4 bits per pixel", 25),
        pixelTypeEntry(QStringLiteral("AI88"), "AI 88", "16 bit alpha and intensity format", 23),
    };
    return option;
}

// Both flags start out as false, so a dialog built from the descriptors changes nothing until the
// user ticks one.
ImageLoaderOption booleanOption(const QString& name, const char* label)
{
    ImageLoaderOption option;
    option.name = name;
    option.label = QObject::tr(label);
    option.description = QObject::tr("?");
    option.type = ImageLoaderOption::Boolean;
    option.defaultValue = false;
    return option;
}

} // namespace

// Compound extensions such as "pvr.ccz" are registered whole, next to the plain "pvr".
PVRLoaderPlugin::PVRLoaderPlugin(ImageLoader*, bool autoUnregister)
    : FixedFormatLoaderPlugin(
        {QStringLiteral("pvr"), QStringLiteral("pvr.ccz"), QStringLiteral("pvr.gz"), QStringLiteral("pvrtc")},
        QStringLiteral("PVR"), autoUnregister, ReadWrite, QStringLiteral("PowerVR image format"))
{
}

bool PVRLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options)
{
    return UniversalImageLoader::savePVR(fileName, image, options);
}

// Outputs are written only after a successful decode, so a failed load leaves the caller's image,
// format and options as they were. The reported format is "pvr" for each of the four extensions,
// and the options map comes back empty.
bool PVRLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options)
{
    if (!image)
        return false;
    const std::unique_ptr<UniversalImageLoader::Image> loaded = UniversalImageLoader::loadPVR(fileName);
    if (!loaded)
        return false;
    *image = toQImage(*loaded);
    if (format)
        *format = QStringLiteral("pvr");
    if (options)
        options->clear();
    return true;
}

QList<ImageLoaderOption> PVRLoaderPlugin::options() const
{
    return {
        pixelTypeOption(),
        booleanOption(QStringLiteral("premultipliedAlpha"), "Premultiplied alpha"),
        booleanOption(QStringLiteral("flipped"), "Image flipped"),
    };
}

// Replaces the single description given to the constructor, so that the two compressed containers
// can be told apart. The keys repeat the constructor's four extensions; one added there needs an
// entry here as well.
ImageFormats PVRLoaderPlugin::formats() const
{
    const QString description = QStringLiteral("PowerVR image format");
    return {
        {QStringLiteral("pvr"), description},
        {QStringLiteral("pvrtc"), description},
        {QStringLiteral("pvr.ccz"), QStringLiteral("PowerVR image format (zlib)")},
        {QStringLiteral("pvr.gz"), QStringLiteral("PowerVR image format (gz)")},
    };
}

} // namespace QtUniversalImageLoader
