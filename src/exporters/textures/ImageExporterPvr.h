#pragma once

#include "ImageExporter.h"
#include "settings/model/SettingsBase.h"

#include <optional>

// Writes PVR textures (plain, gzip or zlib container by the file name's ending) through
// the image library, in the PVR pixel type of the chosen pixel format.
class ImageExporterPvr : public ImageExporter
{
public:
    QString defaultFileName() const override;
    void write(const Settings* settings, const PackedTexture& texture) override;

    // The pixel type as a PVR version 3 header holds it: channel names in the low
    // 32 bits and bits per channel in the high ones, or a compressed format's number.
    // Empty for pixel formats PVR cannot hold.
    static std::optional<quint64> pixelType(SettingsBase::OutputFormat format);
};
