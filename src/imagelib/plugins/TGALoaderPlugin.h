#pragma once

#include "imagelib/FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

// Truevision TGA files; a load returns an empty options map.
class TGALoaderPlugin : public FixedFormatLoaderPlugin
{
public:
    TGALoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
};

} // namespace QtUniversalImageLoader
