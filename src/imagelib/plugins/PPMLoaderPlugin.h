#pragma once

#include "imagelib/FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

// Portable pixmaps; the option "format" (a UniversalImageLoader::PPM_Format) picks the flavour
// to write, and a load reports the flavour read as a plain integer under that key.
class PPMLoaderPlugin : public FixedFormatLoaderPlugin
{
public:
    PPMLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
    QList<ImageLoaderOption> options() const override;
};

} // namespace QtUniversalImageLoader
