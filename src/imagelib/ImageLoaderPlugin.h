#pragma once

#include "ImageLoaderOption.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace QtUniversalImageLoader {

class ImageLoader;
class ImageLoaderPluginPrivate;

// Option name -> value, passed to save and returned by some loads.
using ImageLoaderOptions = QHash<QString, QVariant>;
// Extension (lower case, no leading dot) -> human-readable description.
using ImageFormats = QMap<QString, QString>;

// Base of the per-format readers and writers held by ImageLoader.
class ImageLoaderPlugin
{
public:
    // extensions: lower case, without the leading dot; they may contain dots ("pvr.gz").
    // With autoUnregister the plug-in removes itself from its loader when destroyed.
    ImageLoaderPlugin(const QStringList& extensions, const QString& name, bool autoUnregister);
    virtual ~ImageLoaderPlugin();

    // Writes image to fileName; options the plug-in does not know are ignored.
    virtual bool save(const QString& fileName, const QImage& image, const ImageLoaderOptions& options) = 0;
    // Reads fileName into *image. format and options may be null; they are changed only on success.
    virtual bool load(const QString& fileName, QImage* image, QString* format, ImageLoaderOptions* options) = 0;
    virtual QList<ImageLoaderOption> options() const = 0;
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    virtual ImageFormats formats() const = 0;

    QStringList extensions() const;
    QString name() const;
    // The loader that registered this plug-in, or null.
    ImageLoader* loader() const;

private:
    friend class ImageLoader;

    ImageLoaderPluginPrivate* const d;

    Q_DISABLE_COPY(ImageLoaderPlugin)
};

} // namespace QtUniversalImageLoader
