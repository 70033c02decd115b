#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// PKM files: ETC1-compressed RGB. Alpha is dropped on writing; loaded pixels are opaque.
class PKMLoaderPlugin : public ImageLoaderPlugin
{
public:
    PKMLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
    QList<ImageLoaderOption> options() const override;
    bool canRead() const override;
    bool canWrite() const override;
    ImageFormats formats() const override;
};

} // namespace QtUniversalImageLoader
