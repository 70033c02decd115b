#include "ImageExporterPng.h"

#include "TextureFormats.h"
#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// Pixel formats that only a compressed or two-channel texture can hold.
bool needsSpecialTexture(SettingsBase::OutputFormat format)
{
    return isPvrtcFormat(format) || format == SettingsBase::ALPHA_INTENSITY || format == SettingsBase::ETC1;
}

} // namespace

QString ImageExporterPng::defaultFileName() const
{
    return QStringLiteral("out.png");
}

int ImageExporterPng::qualityFor(const QString& fileName, uint jpgQuality)
{
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return 0;
    if (fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return int(jpgQuality);
    return -1;
}

void ImageExporterPng::write(const Settings* settings, const PackedTexture& texture)
{
    if (needsSpecialTexture(settings->outputFormat()))
        throw Error(12, QStringLiteral("This texture format can not be used with png/jpg/bmp."));
    const QImage image = prepareImage(settings, texture);

    const QString name = fileName();
    const auto fail = [&name](const QString& reason) {
        return Error(12, QStringLiteral("Failed to write texture to file %1: %2").arg(name, reason));
    };
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QFileInfo(name).suffix().toLower().toLatin1());
    writer.setQuality(qualityFor(name, settings->jpgQuality()));
    if (!writer.canWrite() || !writer.write(image))
        throw fail(writer.errorString());
    buffer.close();
    // Replaces the file only once every byte is on the disk.
    QString reason;
    if (!AtomicFileWriter::write(name, encoded, &reason))
        throw fail(reason);
}
