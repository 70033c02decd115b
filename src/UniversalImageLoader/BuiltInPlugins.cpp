#include "BuiltInPlugins.h"

#include "plugins/PKMLoaderPlugin.h"
#include "plugins/PVRLoaderPlugin.h"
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
        &createPlugin<PKMLoaderPlugin>,
        // slot 4: PSD
        &createPlugin<PVRLoaderPlugin>,
        // slot 6: TIFF
        // slot 7: PNG
        // The fallback asks the loader which extensions the plug-ins above already read
        // and write, so it must come last.
        &createPlugin<QtFallbackLoaderPlugin>,
    };
}

} // namespace QtUniversalImageLoader
