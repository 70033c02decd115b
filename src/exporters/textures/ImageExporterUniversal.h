#pragma once

#include "ImageExporter.h"

// Writes optimised PNG, TGA, TIFF, PKM and PPM through the image library's plug-ins.
class ImageExporterUniversal : public ImageExporter
{
public:
    QString defaultFileName() const override;
    void write(const Settings* settings, const PackedTexture& texture) override;
};
