/*
 * Stores a plug-in's fixed state; the loader pointer stays null until ImageLoader registers the
 * plug-in.
 */
#include "ImageLoaderPluginPrivate.h"

namespace QtUniversalImageLoader {

ImageLoaderPluginPrivate::ImageLoaderPluginPrivate(ImageLoaderPlugin* plugin, const QStringList& extensions,
                                                   const QString& name, bool autoUnregister)
    : plugin(plugin)
    , autoUnregister(autoUnregister)
    , extensions(extensions)
    , name(name)
{
}

} // namespace QtUniversalImageLoader
