#pragma once

#include "ImageLoaderPlugin.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace QtUniversalImageLoader {

// Reads and writes image files through the built-in format plug-ins (see BuiltInPlugins.cpp).
// Reading picks a plug-in by the file name's ending, writing by a format name. Create the
// instance before several threads use it; afterwards it is only read.
class ImageLoader
{
public:
    // The process-wide loader, created on first use. With destroy true the loader and its
    // plug-ins are deleted and null is returned; the next call builds a fresh one.
    static ImageLoader* instance(bool destroy = false);

    ImageLoader();
    virtual ~ImageLoader();

    QList<ImageLoaderPlugin*> plugins() const;
    // Every plug-in's extensions in registration order, duplicates kept.
    QStringList extensions() const;
    // extension -> description of the plug-ins that can read (readable) or write.
    ImageFormats supportedFormats(bool readable) const;

    // The first plug-in claiming the file name's ending that has the requested capabilities;
    // failing that the first claimant at all, or null.
    ImageLoaderPlugin* pluginForFile(const QString& fileName, bool needRead, bool needWrite) const;
    bool canRead(const QString& extension) const;
    bool canWrite(const QString& extension) const;

    // Writes with the plug-in chosen by format (any letter case), not by the file name.
    bool save(const QString& fileName, QString format, const QImage& image,
              const ImageLoaderOptions& options = ImageLoaderOptions());
    // Reads with the plug-in chosen by the file name. *image is null after a failure.
    bool load(const QString& fileName, QString* format, QImage* image, ImageLoaderOptions* options);
    // Null image on any failure.
    QImage load(const QString& fileName);

    // Why the last load or save on this thread failed, when the plug-in or codec said
    // (a codec library's own message, a refused size, a write that did not reach the
    // disk); empty otherwise. Callers put it into the message that names the file.
    static QString lastFailureReason();

    bool unregisterPlugin(ImageLoaderPlugin* plugin);

private:
    void registerPlugin(ImageLoaderPlugin* plugin);

    QList<ImageLoaderPlugin*> m_plugins;

    Q_DISABLE_COPY(ImageLoader)
};

} // namespace QtUniversalImageLoader
