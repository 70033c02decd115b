#pragma once

#include "ImageExporter.h"

// Writes PNG with our own band encoder, and JPG, BMP and TIFF through Qt's image writer,
// which picks the file format from the file name's extension.
class ImageExporterPng : public ImageExporter
{
public:
    QString defaultFileName() const override;
    void write(const Settings* settings, const PackedTexture& texture) override;

    // -1 for the writer's default; 0 (smallest file) for PNG; jpgQuality for JPG.
    static int qualityFor(const QString& fileName, uint jpgQuality);
    // The PNG file of the sheet, as the writer writes it.
    static QByteArray encodePng(const Settings* settings, const PackedTexture& texture);

private:
    void writePng(const Settings* settings, const PackedTexture& texture);
};
