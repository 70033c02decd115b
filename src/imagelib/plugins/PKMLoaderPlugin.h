#pragma once

#include "imagelib/FixedFormatLoaderPlugin.h"

namespace QtUniversalImageLoader {

// PKM files: ETC1-compressed RGB. Alpha is dropped on writing; loaded pixels are opaque and
// the options map is left as it was.
class PKMLoaderPlugin : public FixedFormatLoaderPlugin
{
public:
    PKMLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
};

} // namespace QtUniversalImageLoader
