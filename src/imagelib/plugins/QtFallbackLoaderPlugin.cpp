/*
 * Serves the image formats that Qt itself can read and that the plug-ins registered earlier do not
 * fully cover. The extension list is worked out once, at construction, from Qt's readable formats
 * and the loader's state at that moment. Loading trusts the file name's suffix: PNG goes through
 * the libpng reader, the rest through QImageReader after a size check. Saving encodes into memory
 * first and then hands the finished bytes to writeCodecFile. Failures on these paths mostly leave
 * a reason through setFailureReason for the caller to pick up.
 */
#include "QtFallbackLoaderPlugin.h"

#include "imagelib/ImageLoader.h"
#include "imagelib/codecs/CodecFiles.h"
#include "imagelib/codecs/Image.h"
#include "imagelib/codecs/PngCodec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>

namespace QtUniversalImageLoader {

using UniversalImageLoader::Image;

namespace {

// Built on the first call and kept for the life of the process, so returning a reference is fine.
// Keys are lower case.
const QMap<QString, QString>& descriptionTable()
{
    static const QMap<QString, QString> table{
        {QStringLiteral("bmp"), QStringLiteral("Bitmap")},
        {QStringLiteral("gif"), QStringLiteral("Graphics Interchange Format")},
        {QStringLiteral("ico"), QStringLiteral("Icon (Windows)")},
        {QStringLiteral("jpg"), QStringLiteral("Joint Photographic Experts Group")},
        {QStringLiteral("jpeg"), QStringLiteral("Joint Photographic Experts Group")},
        {QStringLiteral("mng"), QStringLiteral("Multiple-image Network Graphics")},
        {QStringLiteral("pbm"), QStringLiteral("Portable Bitmap")},
        {QStringLiteral("pgm"), QStringLiteral("Portable Gray Map")},
        {QStringLiteral("png"), QStringLiteral("Portable Network Graphics")},
        {QStringLiteral("ppm"), QStringLiteral("Portable Pixmap")},
        {QStringLiteral("svg"), QStringLiteral("Scalable Vector Graphics")},
        {QStringLiteral("svgz"), QStringLiteral("Scalable Vector Graphics")},
        {QStringLiteral("tga"), QStringLiteral("Targa Image Format")},
        {QStringLiteral("tif"), QStringLiteral("Tagged Image Format")},
        {QStringLiteral("tiff"), QStringLiteral("Tagged Image Format")},
        {QStringLiteral("xbm"), QStringLiteral("X Bitmap")},
        {QStringLiteral("xpm"), QStringLiteral("X Pixmap")},
    };
    return table;
}

// Qt's SVG reader lays out text through the font database, which crashes the process
// unless a QGuiApplication exists (the command line runs on a QCoreApplication).
bool canDecodeHere(const QByteArray& format)
{
    const bool vector = format == "svg" || format == "svgz";
    return !vector || qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

} // namespace

// The base class needs the list before this object exists, which is why computeExtensions is
// static. Plug-ins registered later do not shorten the list.
QtFallbackLoaderPlugin::QtFallbackLoaderPlugin(ImageLoader* loader, bool autoUnregister)
    : ImageLoaderPlugin(computeExtensions(loader), QStringLiteral("qt-fallback"), autoUnregister)
{
}

QStringList QtFallbackLoaderPlugin::computeExtensions(const ImageLoader* loader)
{
    const QStringList claimed = loader ? loader->extensions() : QStringList();
    QStringList result;
    const QList<QByteArray> platformFormats = QImageReader::supportedImageFormats();
    for (const QByteArray& format : platformFormats) {
        const QString extension = QString::fromUtf8(format);
        // An extension counts as served only when it can be both read and written; one that is
        // claimed but only writable stays in this plug-in's list. A null loader gives an empty
        // claimed list, so the && stops before the pointer is used.
        const bool servedBefore = claimed.contains(extension, Qt::CaseInsensitive)
            && loader->canRead(extension) && loader->canWrite(extension);
        if (!servedBefore && !result.contains(extension, Qt::CaseInsensitive))
            result.append(extension);
    }
    return result;
}

bool QtFallbackLoaderPlugin::save(const QString& fileName, const QImage& image, const ImageLoaderOptions&)
{
    // Qt picks the codec by the file name's suffix; the file is replaced only when complete.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // The suffix is the part after the last dot, in lower case: "Photo.JPG" selects "jpg".
    QImageWriter writer(&buffer, QFileInfo(fileName).suffix().toLower().toUtf8());
    if (!writer.write(image)) {
        UniversalImageLoader::setFailureReason(writer.errorString());
        return false;
    }
    buffer.close();
    return UniversalImageLoader::writeCodecFile(fileName, encoded);
}

bool QtFallbackLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions*)
{
    if (!image)
        return false;
    using UniversalImageLoader::setFailureReason;
    // The format the file name says, never another one guessed from the contents.
    const QByteArray named = QFileInfo(fileName).suffix().toLower().toUtf8();
    // Decoding goes into a local image, so the caller's image keeps its contents when any branch
    // fails.
    QImage loaded;
    if (named == "png") {
        // libpng through our reader, so that its messages reach the caller's error.
        QString reason;
        if (!UniversalImageLoader::loadPNG(fileName, &loaded, &reason)) {
            setFailureReason(reason);
            return false;
        }
    } else {
        if (!canDecodeHere(named))
            return false;
        QImageReader reader(fileName, named);
        reader.setAutoDetectImageFormat(false);
        // Refuse what the other readers refuse before the platform reader allocates for it.
        const QSize declared = reader.size();
        // A reader that cannot tell the size in advance returns an invalid QSize, and the check is
        // skipped. The factors are widened first because 65536 * 65536 would overflow a 32-bit
        // int.
        if (declared.isValid() && quint64(declared.width()) * quint64(declared.height()) > Image::MaxPixels) {
            setFailureReason(UniversalImageLoader::refusedSizeReason(quint64(declared.width()), quint64(declared.height())));
            return false;
        }
        if (!reader.read(&loaded)) {
            setFailureReason(reader.errorString());
            return false;
        }
    }
    *image = loaded;
    // Reports the suffix as spelled in the file name, without the lower-casing used to choose the
    // decoder.
    if (format)
        *format = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
    return true;
}

QList<ImageLoaderOption> QtFallbackLoaderPlugin::options() const
{
    return {};
}

bool QtFallbackLoaderPlugin::canRead() const
{
    return true;
}

// The extensions come from Qt's readable formats, so this is no promise for each of them: a format
// without a Qt writer fails in save(), which returns false with the writer's message.
bool QtFallbackLoaderPlugin::canWrite() const
{
    return true;
}

ImageFormats QtFallbackLoaderPlugin::formats() const
{
    ImageFormats result;
    const QStringList own = extensions();
    // Extensions missing from the table, for example "webp", get the general text "Image format".
    for (const QString& extension : own)
        result.insert(extension, descriptionTable().value(extension, QStringLiteral("Image format")));
    return result;
}

} // namespace QtUniversalImageLoader
