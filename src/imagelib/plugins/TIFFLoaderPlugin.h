/*
 * Declares the TIFF plug-in, which overrides just saving and loading and leaves the option list
 * and format descriptions to its base class.
 */
#pragma once

#include "imagelib/FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

// TIFF files, written with 32-bit float samples.
class TIFFLoaderPlugin : public FixedFormatLoaderPlugin
{
public:
    TIFFLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
};

} // namespace QtUniversalImageLoader
