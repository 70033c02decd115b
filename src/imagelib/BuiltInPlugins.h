#pragma once

#include <QList>

namespace QtUniversalImageLoader {

class ImageLoader;
class ImageLoaderPlugin;

using ImageLoaderPluginFactory = ImageLoaderPlugin* (*)(ImageLoader* loader);

// The plug-ins every ImageLoader creates, in registration order; the order settles every
// tie between plug-ins claiming the same extension.
QList<ImageLoaderPluginFactory> builtInPluginFactories();

} // namespace QtUniversalImageLoader
