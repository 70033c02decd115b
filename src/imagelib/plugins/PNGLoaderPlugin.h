#pragma once

#include "imagelib/ImageLoaderPlugin.h"

class QPNGOptimizer;

namespace QtUniversalImageLoader {

// Writes PNG files through the PNG optimiser. Cannot read: the fallback plug-in reads PNG.
class PNGLoaderPlugin : public ImageLoaderPlugin
{
public:
    PNGLoaderPlugin(ImageLoader* loader, bool autoUnregister);

    // Throws Error 12 with the optimiser's message when writing fails, and lets the
    // optimiser's IncorrectRange exceptions for refused option values through.
    bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) override;
    bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) override;
    QList<ImageLoaderOption> options() const override;
    bool canRead() const override;
    bool canWrite() const override;
    ImageFormats formats() const override;

    // Hands the options a save was given to the optimiser's setters.
    static void configure(QPNGOptimizer& optimizer, const ImageLoaderOptions& options);
};

} // namespace QtUniversalImageLoader
