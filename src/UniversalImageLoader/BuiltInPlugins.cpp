#include "BuiltInPlugins.h"

#include "plugins/PNGLoaderPlugin.h"
#include "plugins/QtFallbackLoaderPlugin.h"

namespace QtUniversalImageLoader {

namespace {

template <class Plugin>
ImageLoaderPlugin* createPlugin(ImageLoader* loader)
{
    return new Plugin(loader, true);
}

} // namespace

// To add a format: write a plug-in class whose constructor takes (ImageLoader*, bool
// autoUnregister), include it above and put it into its slot below.
QList<ImageLoaderPluginFactory> builtInPluginFactories()
{
    return {
        // slot 1: TGA
        // slot 2: PPM
        // slot 3: PKM
        // slot 4: PSD
        // slot 5: PVR
        // slot 6: TIFF
        &createPlugin<PNGLoaderPlugin>,
        // The fallback asks the loader which extensions the plug-ins above already read
        // and write, so it must come last.
        &createPlugin<QtFallbackLoaderPlugin>,
    };
}

} // namespace QtUniversalImageLoader
