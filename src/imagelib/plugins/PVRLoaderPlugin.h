#pragma once

#include "imagelib/FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

// PowerVR textures: legacy PVR files, plain or in a ccz or gzip container, with the
// uncompressed PVR pixel types and PVRTC 2 and 4 bpp. Saving reads the options "pixelformat",
// "flipped" and "premultipliedAlpha"; loading also reads PVR version 3 files.
class PVRLoaderPlugin : public FixedFormatLoaderPlugin
{
public:
    PVRLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
    QList<ImageLoaderOption> options() const override;
    ImageFormats formats() const override;
};

} // namespace QtUniversalImageLoader
