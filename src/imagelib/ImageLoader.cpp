/*
 * Owns the format plug-ins and routes each load or save to one of them. Construction registers the
 * built-in plug-ins in order, and pluginForFile walks that order for both file names and bare
 * format names. Load and save first clear this thread's failure reason, so what lastFailureReason
 * returns afterwards belongs to the latest call.
 */
#include "ImageLoader.h"

#include "BuiltInPlugins.h"
#include "ImageLoaderPluginPrivate.h"
#include "codecs/CodecFiles.h"

#include <QMutex>
#include <QMutexLocker>

namespace QtUniversalImageLoader {

namespace {

// Guards the creation and deletion of theInstance, not the use of the loader it points to.
QBasicMutex instanceMutex;
ImageLoader* theInstance = nullptr;

} // namespace

ImageLoader* ImageLoader::instance(bool destroy)
{
    QMutexLocker locker(&instanceMutex);
    if (destroy) {
        delete theInstance;
        theInstance = nullptr;
    } else if (!theInstance) {
        theInstance = new ImageLoader;
    }
    return theInstance;
}

ImageLoader::ImageLoader()
{
    const QList<ImageLoaderPluginFactory> factories = builtInPluginFactories();
    // Each plug-in is registered before the next is created, so a later constructor can already
    // query the earlier ones through the loader.
    for (ImageLoaderPluginFactory create : factories)
        registerPlugin(create(this));
}

// Detaches the plug-ins before deleting them: with a null loader their destructors do not call
// unregisterPlugin on a loader that is being destroyed.
ImageLoader::~ImageLoader()
{
    const QList<ImageLoaderPlugin*> owned = m_plugins;
    m_plugins.clear();
    for (ImageLoaderPlugin* plugin : owned) {
        plugin->d->loader = nullptr;
        delete plugin;
    }
}

void ImageLoader::registerPlugin(ImageLoaderPlugin* plugin)
{
    plugin->d->loader = this;
    m_plugins.append(plugin);
}

// Only detaches the plug-in and does not delete it; the destructor here no longer reaches it, so
// ownership passes to the caller.
bool ImageLoader::unregisterPlugin(ImageLoaderPlugin* plugin)
{
    if (!plugin)
        return false;
    plugin->d->loader = nullptr;
    return m_plugins.removeOne(plugin);
}

QList<ImageLoaderPlugin*> ImageLoader::plugins() const
{
    return m_plugins;
}

QStringList ImageLoader::extensions() const
{
    QStringList all;
    for (const ImageLoaderPlugin* plugin : m_plugins)
        all += plugin->extensions();
    return all;
}

ImageFormats ImageLoader::supportedFormats(bool readable) const
{
    ImageFormats formats;
    for (const ImageLoaderPlugin* plugin : m_plugins) {
        if (readable ? !plugin->canRead() : !plugin->canWrite())
            continue;
        const ImageFormats own = plugin->formats();
        // Inserting replaces an existing key, so the last capable plug-in's description stays for
        // a shared extension.
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            formats.insert(it.key(), it.value());
    }
    return formats;
}

ImageLoaderPlugin* ImageLoader::pluginForFile(const QString& fileName, bool needRead, bool needWrite) const
{
    const QString name = fileName.toLower();
    ImageLoaderPlugin* firstClaimant = nullptr;
    for (ImageLoaderPlugin* plugin : m_plugins) {
        const QStringList extensions = plugin->extensions();
        for (const QString& extension : extensions) {
            // The dot is part of the match: "a.pvr.gz" ends with ".pvr.gz", but "apng" does not
            // match "png".
            if (!name.endsWith(QLatin1Char('.') + extension))
                continue;
            if (!firstClaimant)
                firstClaimant = plugin;
            if ((!needRead || plugin->canRead()) && (!needWrite || plugin->canWrite()))
                return plugin;
        }
    }
    // This plug-in lacks a requested capability, which is why callers check canRead or canWrite
    // again.
    return firstClaimant;
}

bool ImageLoader::canRead(const QString& extension) const
{
    const ImageLoaderPlugin* plugin = pluginForFile(QLatin1Char('.') + extension, true, false);
    return plugin && plugin->canRead();
}

bool ImageLoader::canWrite(const QString& extension) const
{
    const ImageLoaderPlugin* plugin = pluginForFile(QLatin1Char('.') + extension, false, true);
    return plugin && plugin->canWrite();
}

bool ImageLoader::save(const QString& fileName, QString format, const QImage& image,
                       const ImageLoaderOptions& options)
{
    UniversalImageLoader::clearFailureReason();
    // The format is turned into a file ending, so "PNG" is looked up as ".PNG" and lowered there.
    ImageLoaderPlugin* plugin = pluginForFile(QLatin1Char('.') + format, false, true);
    if (!plugin || !plugin->canWrite())
        return false;
    return plugin->save(fileName, image, options);
}

bool ImageLoader::load(const QString& fileName, QString* format, QImage* image, ImageLoaderOptions* options)
{
    UniversalImageLoader::clearFailureReason();
    // Reset before a plug-in is chosen, so an unknown ending also leaves a null image.
    if (image)
        *image = QImage();
    ImageLoaderPlugin* plugin = pluginForFile(fileName, true, false);
    if (!plugin || !plugin->canRead())
        return false;
    return plugin->load(fileName, image, format, options);
}

QImage ImageLoader::load(const QString& fileName)
{
    QImage image;
    load(fileName, nullptr, &image, nullptr);
    return image;
}

QString ImageLoader::lastFailureReason()
{
    return UniversalImageLoader::failureReason();
}

} // namespace QtUniversalImageLoader
