#pragma once

#include "imagelib/FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

// Reads the merged image of Photoshop files; cannot write.
class PSDLoaderPlugin : public FixedFormatLoaderPlugin
{
public:
    PSDLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
};

} // namespace QtUniversalImageLoader
