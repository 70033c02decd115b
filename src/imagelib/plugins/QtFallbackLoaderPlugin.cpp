#include "QtFallbackLoaderPlugin.h"

#include "imagelib/ImageLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace QtUniversalImageLoader {

namespace {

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
        {QStringLiteral("svg"), QStringLiteral("Scalabe Vector Graphics")},
        {QStringLiteral("svgz"), QStringLiteral("Scalabe Vector Graphics")},
        {QStringLiteral("tga"), QStringLiteral("Targe Image Format")},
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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, QFileInfo(fileName).suffix().toLower().toUtf8());
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool QtFallbackLoaderPlugin::load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions*)
{
    if (!image)
        return false;
    QImageReader reader(fileName);
    QImage loaded;
    if (!canDecodeHere(reader.format()) || !reader.read(&loaded))
        return false;
    *image = loaded;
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

bool QtFallbackLoaderPlugin::canWrite() const
{
    return true;
}

ImageFormats QtFallbackLoaderPlugin::formats() const
{
    ImageFormats result;
    const QStringList own = extensions();
    for (const QString& extension : own)
        result.insert(extension, descriptionTable().value(extension, QStringLiteral("Image format")));
    return result;
}

} // namespace QtUniversalImageLoader
