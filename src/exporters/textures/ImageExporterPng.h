#pragma once

#include "ImageExporter.h"
#include "settings/core/AtomicFileWriter.h"

// Writes PNG with our own band encoder, and JPG, BMP and TIFF through Qt's image writer,
// which picks the file format from the file name's extension.
class ImageExporterPng : public ImageExporter
{
public:
    QString defaultFileName() const override;
    void write(const Settings* settings, const PackedTexture& texture) override;

    // -1 for the writer's default; 0 (smallest file) for PNG; jpgQuality for JPG.
    static int qualityFor(const QString& fileName, uint jpgQuality);

private:
    // Appends the PNG file of the sheet to file piece by piece, and stops early once file
    // has failed; false when the encoder did not receive every row.
    static bool encodePng(const Settings* settings, const PackedTexture& texture, AtomicFileWriter::Piecewise& file);
    void writePng(const Settings* settings, const PackedTexture& texture);
};
