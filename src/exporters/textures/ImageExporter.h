#pragma once

#include "imagelib/ImageLoaderPlugin.h"
#include "packer/results/PackedTexture.h"

#include <QImage>
#include <QString>

class Settings;

// Base of the texture writers. A writer is made for one texture file: the caller sets the
// file name and calls write() with the job's settings and the packed sheet.
class ImageExporter
{
public:
    ImageExporter();
    virtual ~ImageExporter();

    virtual QString defaultFileName() const = 0;
    // Writes the texture file; throws Error. A failed write leaves an existing file as it was.
    virtual void write(const Settings* settings, const PackedTexture& texture) = 0;

    void setFileName(const QString& fileName);
    // The name set, or defaultFileName() when none is.
    QString fileName() const;

    // Composes the sheet: background, every placed sprite copied pixel for pixel at its
    // position, the resolution, and alpha bleeding when reduceBorderArtifacts is set.
    // Throws Error 12 for a texture without area, Error 53 when the sheet cannot be allocated.
    static QImage prepareImage(const Settings* settings, const PackedTexture& texture);
    // The setting "dpi" in dots per metre, as the image header stores it.
    static int dotsPerMetre(uint dpi);
    // The colour of the sheet's free area for the pixel format.
    static QRgb backgroundColour(const Settings* settings);

protected:
    // Saves through the image library. The library writes a staging copy, which replaces
    // fileName() only when it is complete. Throws Error 12 "Failed to write <file>: <reason>".
    virtual void saveWithImageLibrary(const QString& format, const QImage& image,
                                      const QtUniversalImageLoader::ImageLoaderOptions& options);

private:
    QString m_fileName;

    Q_DISABLE_COPY(ImageExporter)
};
