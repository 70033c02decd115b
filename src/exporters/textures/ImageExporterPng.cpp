#include "ImageExporterPng.h"

#include "SheetComposer.h"
#include "TextureFormats.h"
#include "imagelib/codecs/PngBandEncoder.h"
#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <atomic>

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
    const QString name = fileName();
    if (qualityFor(name, settings->jpgQuality()) == 0) {
        writePng(settings, texture);
        return;
    }
    const QImage image = prepareImage(settings, texture);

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

bool ImageExporterPng::encodePng(const Settings* settings, const PackedTexture& texture, AtomicFileWriter::Piecewise& file)
{
    // Alpha bleeding spreads colour across the whole sheet; otherwise the sheet is
    // composed a band at a time on the encoder's threads and never held whole.
    const QSize size = texture.size();
    const int resolution = dotsPerMetre(settings->dpi());
    // Once the disk refuses a piece, the rest of the sheet would be encoded for nothing.
    PngBandEncoder encoder(size, resolution, resolution, [&file](const QByteArray& bytes) {
        file.append(bytes);
        return !file.hasFailed();
    });
    const QImage bled = settings->reduceBorderArtifacts() ? prepareImage(settings, texture) : QImage();
    const SheetComposer composer(texture, backgroundColour(settings));
    std::atomic<bool> outOfMemory{false};
    const bool complete = encoder.write([&](int top, int count) {
        const QImage rows = bled.isNull() ? composer.rows(top, count) : bled.copy(0, top, size.width(), count);
        if (rows.isNull())
            outOfMemory = true;
        return rows;
    });
    if (outOfMemory)
        throw Error(53, QStringLiteral("Out of memory"));
    return complete;
}

void ImageExporterPng::writePng(const Settings* settings, const PackedTexture& texture)
{
    const QSize size = texture.size();
    if (size.width() < 1 || size.height() < 1)
        throw Error(12, QStringLiteral("Resulting image is empty."));
    const QString name = fileName();
    const auto fail = [&name](const QString& reason) {
        return Error(12, QStringLiteral("Failed to write texture to file %1: %2").arg(name, reason));
    };
    // The file grows on the disk as the bands are encoded and replaces the old one only
    // when complete.
    AtomicFileWriter::Piecewise file(name);
    QString reason;
    if (file.hasFailed()) {
        file.finish(&reason);
        throw fail(reason);
    }
    if (!encodePng(settings, texture, file) && !file.hasFailed())
        throw fail(QStringLiteral("the image data is incomplete"));
    if (!file.finish(&reason))
        throw fail(reason);
}
