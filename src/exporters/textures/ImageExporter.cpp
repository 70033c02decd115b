/*
 * Holds the steps that the texture writers share. prepareImage() turns the packed sheet into one
 * QImage with background, bleeding and resolution applied, and saveWithImageLibrary() stages that
 * image, has the image library encode it and commits it to fileName(). Failures leave as Error
 * exceptions, so a write() that returns has replaced its target or handed the bytes to
 * AtomicFileWriter.
 */
#include "ImageExporter.h"

#include "imagelib/ImageLoader.h"
#include "SheetComposer.h"
#include "StagedTextureFile.h"
#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"
#include "imagelib/imageops/AlphaBleeder.h"
#include "imagelib/imageops/QuantFormat.h"
#include "settings/Settings.h"

#include <climits>
#include <cmath>

using QtUniversalImageLoader::ImageLoader;
using QtUniversalImageLoader::ImageLoaderOptions;

namespace {

constexpr double InchesPerMetre = 39.37;

// Used when the library gives no reason of its own; it tells a missing writer from one that ran
// and failed.
QString libraryFailureReason(const QString& format)
{
    if (!ImageLoader::instance()->canWrite(format))
        return QStringLiteral("no image writer for the format \"%1\" is available").arg(format);
    return QStringLiteral("the image writer for \"%1\" reported a failure").arg(format);
}

} // namespace

ImageExporter::ImageExporter() = default;

ImageExporter::~ImageExporter() = default;

void ImageExporter::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

QString ImageExporter::fileName() const
{
    return m_fileName.isEmpty() ? defaultFileName() : m_fileName;
}

int ImageExporter::dotsPerMetre(uint dpi)
{
    // Rounds to the nearest whole dot: 72 dpi gives 72 * 39.37 = 2834.64, stored as 2835. The
    // limit is tested while the value is still a double, because converting an out-of-range double
    // to int is undefined.
    const double perMetre = std::round(double(dpi) * InchesPerMetre);
    return perMetre > double(INT_MAX) ? INT_MAX : int(perMetre);
}

QRgb ImageExporter::backgroundColour(const Settings* settings)
{
    const QRgb opaqueBlack = qRgba(0, 0, 0, 255);
    const QRgb configured = settings->backgroundColor();
    switch (settings->outputFormat()) {
    case SettingsBase::ALPHA:
        return opaqueBlack;
    case SettingsBase::RGB888:
    case SettingsBase::RGB565:
        // Only the value 0, transparent black, is replaced; a colour with zero alpha but some red,
        // green or blue passes through unchanged.
        return configured == 0 ? opaqueBlack : configured;
    default:
        return configured;
    }
}

QImage ImageExporter::prepareImage(const Settings* settings, const PackedTexture& texture)
{
    const QSize size = texture.size();
    if (size.width() < 1 || size.height() < 1)
        throw Error(12, QStringLiteral("Resulting image is empty."));
    QImage sheet = SheetComposer(texture, backgroundColour(settings)).rows(0, size.height());
    if (sheet.isNull())
        throw Error(53, QStringLiteral("Out of memory"));
    if (settings->reduceBorderArtifacts())
        sheet = bleedAlpha(sheet, toQuantFormat(settings->outputFormat()));
    // Set last, so that the resolution is on the returned image even when bleeding has replaced
    // the sheet.
    const int resolution = dotsPerMetre(settings->dpi());
    sheet.setDotsPerMeterX(resolution);
    sheet.setDotsPerMeterY(resolution);
    return sheet;
}

void ImageExporter::saveWithImageLibrary(const QString& format, const QImage& image, const ImageLoaderOptions& options)
{
    const QString target = fileName();
    const auto fail = [&target](const QString& reason) {
        return Error(12, QStringLiteral("Failed to write %1: %2").arg(target, reason));
    };
    StagedTextureFile staged(target);
    if (staged.fileName().isEmpty())
        throw fail(staged.errorString());
    bool saved = false;
    // The Immediate object ends with this block, so commit() below writes the target under the
    // caller's batch again. An Error from the library is rethrown as Error 12 with the target's
    // name; its own number is dropped.
    try {
        // The staging copy is private and read back at once, even while the caller holds
        // the replacement of its outputs back (AtomicFileWriter::Batch).
        AtomicFileWriter::Immediate immediate;
        saved = ImageLoader::instance()->save(staged.fileName(), format, image, options);
    } catch (const Error& error) {
        throw fail(error.message);
    }
    if (!saved) {
        const QString reason = ImageLoader::lastFailureReason();
        throw fail(reason.isEmpty() ? libraryFailureReason(format) : reason);
    }
    if (!staged.commit())
        throw fail(staged.errorString());
}
