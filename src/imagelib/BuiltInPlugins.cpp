#include "BuiltInPlugins.h"

#include "imagelib/plugins/PKMLoaderPlugin.h"
#include "imagelib/plugins/PNGLoaderPlugin.h"
#include "imagelib/plugins/PPMLoaderPlugin.h"
#include "imagelib/plugins/PSDLoaderPlugin.h"
#include "imagelib/plugins/PVRLoaderPlugin.h"
#include "imagelib/plugins/QtFallbackLoaderPlugin.h"
#include "imagelib/plugins/TGALoaderPlugin.h"
#include "imagelib/plugins/TIFFLoaderPlugin.h"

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
        &createPlugin<TGALoaderPlugin>,
        &createPlugin<PPMLoaderPlugin>,
        &createPlugin<PKMLoaderPlugin>,
        &createPlugin<PSDLoaderPlugin>,
        &createPlugin<PVRLoaderPlugin>,
        &createPlugin<TIFFLoaderPlugin>,
        &createPlugin<PNGLoaderPlugin>,
        // The fallback asks the loader which extensions the plug-ins above already read
        // and write, so it must come last.
        &createPlugin<QtFallbackLoaderPlugin>,
    };
}

} // namespace QtUniversalImageLoader
