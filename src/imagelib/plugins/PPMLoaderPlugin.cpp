/*
 * Connects portable pixmap files to the loader framework by converting between QImage and the
 * codec's own image type. A save picks the flavour from the options and hands it to savePPM with
 * the converted image. A load runs the other way and fills its outputs once decoding has
 * succeeded. The descriptors returned by options() also decide which keys a load reports.
 */
#include "PPMLoaderPlugin.h"

#include "imagelib/ImageConversion.h"
#include "imagelib/codecs/PpmCodec.h"

#include <QObject>

namespace QtUniversalImageLoader {

using UniversalImageLoader::PPM_Format;

namespace {

// The descriptor, the lookup in a save and the report of a load all use this key, so they cannot
// drift apart.
const QString FormatOption = QStringLiteral("format");

PPM_Format flavourToWrite(const ImageLoaderOptions& options)
{
    // A missing key gives an invalid QVariant, whose type does not match, so the save falls back
    // to binary.
    const QVariant value = options.value(FormatOption);
    if (value.userType() == qMetaTypeId<PPM_Format>())
        return value.value<PPM_Format>();
    return UniversalImageLoader::PPM_Binary;
}

ImageLoaderOptionValue entry(const QString& key, const QString& label, const QString& description, PPM_Format value)
{
    return {key, label, description, QVariant::fromValue(value)};
}

} // namespace

PPMLoaderPlugin::PPMLoaderPlugin(ImageLoader*, bool autoUnregister)
    : FixedFormatLoaderPlugin({QStringLiteral("ppm")}, QStringLiteral("PPM"), autoUnregister, ReadWrite,
                              QStringLiteral("Netpbm color image format"))
{
}

bool PPMLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options)
{
    return UniversalImageLoader::savePPM(fileName, *fromQImage(image), flavourToWrite(options));
}

bool PPMLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options)
{
    // The image pointer is required, while format and options may be null.
    if (!image)
        return false;
    PPM_Format flavour = UniversalImageLoader::PPM_Binary;
    const auto loaded = UniversalImageLoader::loadPPM(fileName, &flavour);
    if (!loaded)
        return false;
    *image = toQImage(*loaded);
    if (options) {
        // Old entries go first, so the map ends up with one key per descriptor and nothing left
        // over from the caller.
        options->clear();
        const QList<ImageLoaderOption> descriptors = this->options();
        for (const ImageLoaderOption& descriptor : descriptors)
            options->insert(descriptor.name, descriptor.name == FormatOption ? QVariant(int(flavour)) : QVariant());
    }
    if (format)
        *format = QStringLiteral("ppm");
    return true;
}

QList<ImageLoaderOption> PPMLoaderPlugin::options() const
{
    ImageLoaderOption format;
    format.name = FormatOption;
    format.label = QObject::tr("Format");
    format.description = QObject::tr("Internal format used to store data");
    format.type = ImageLoaderOption::Enumeration;
    format.defaultValue = 0;
    format.entries = {
        entry(QStringLiteral("binary"), QObject::tr("Binary"), QObject::tr("Color data stored as binary values"),
              UniversalImageLoader::PPM_Binary),
        entry(QStringLiteral("ascii"), QObject::tr("ASCII"),
              QObject::tr("Color data stored as decimal numbers in ASCII"), UniversalImageLoader::PPM_Ascii),
    };
    return {format};
}

} // namespace QtUniversalImageLoader
