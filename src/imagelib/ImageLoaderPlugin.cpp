/*
 * Keeps a plug-in's state in a private object that it owns and that ImageLoader also writes to
 * when it registers or unregisters the plug-in.
 */
#include "ImageLoaderPlugin.h"

#include "ImageLoader.h"
#include "ImageLoaderPluginPrivate.h"

namespace QtUniversalImageLoader {

ImageLoaderPlugin::ImageLoaderPlugin(const QStringList& extensions, const QString& name, bool autoUnregister)
    : d(new ImageLoaderPluginPrivate(this, extensions, name, autoUnregister))
{
}

ImageLoaderPlugin::~ImageLoaderPlugin()
{
    // Must run before d is deleted, because unregisterPlugin still writes d->loader.
    if (d->autoUnregister && d->loader)
        d->loader->unregisterPlugin(this);
    delete d;
}

QStringList ImageLoaderPlugin::extensions() const
{
    return d->extensions;
}

QString ImageLoaderPlugin::name() const
{
    return d->name;
}

ImageLoader* ImageLoaderPlugin::loader() const
{
    return d->loader;
}

} // namespace QtUniversalImageLoader
