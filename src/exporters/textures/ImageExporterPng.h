#pragma once

#include "ImageExporter.h"
#include "imagelib/codecs/PngBandEncoder.h"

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
    // Hands the PNG file of the sheet, as the writer writes it, to sink piece by piece;
    // false when the encoder did not receive every row.
    static bool encodePng(const Settings* settings, const PackedTexture& texture, const PngBandEncoder::Sink& sink);
    void writePng(const Settings* settings, const PackedTexture& texture);
};
