#pragma once

#include "imagelib/ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// Reads and writes every further format Qt's own image plug-ins handle. Registered last:
// it leaves out the extensions the plug-ins before it both read and write.
class QtFallbackLoaderPlugin : public ImageLoaderPlugin
{
public:
    QtFallbackLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    // Qt's readable formats, minus those that loader's plug-ins already read and write.
    static QStringList computeExtensions(const ImageLoader* loader);

    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
    QList<ImageLoaderOption> options() const override;
    bool canRead() const override;
    bool canWrite() const override;
    ImageFormats formats() const override;
};

} // namespace QtUniversalImageLoader
