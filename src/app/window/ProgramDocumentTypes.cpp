/*
 * Tells GApplication which window class handles which file extension, passing each class as a meta
 * object. The first call to registerAll walks through three groups in a fixed order: the project
 * type, the PVR variants, then whatever the image library's plugins report. Later calls return at
 * once, so callers need not coordinate.
 */
#include "ProgramDocumentTypes.h"
#include "MainWindow.h"

#include "app/viewer/ImagePreviewWindow.h"
#include "gtools/application/GApplication.h"
#include "imagelib/ImageLoader.h"

using QtUniversalImageLoader::ImageLoader;
using QtUniversalImageLoader::ImageLoaderPlugin;

namespace {

void registerImageFormats()
{
    const QList<ImageLoaderPlugin*> plugins = ImageLoader::instance()->plugins();
    for (const ImageLoaderPlugin* plugin : plugins) {
        const QtUniversalImageLoader::ImageFormats formats = plugin->formats();
        // Each map entry yields one type: a key "png" becomes type "Atlasmith.PNG" with extension
        // ".png", and the entry's value is the description. Reading and writing follow the plugin,
        // not the single format.
        for (auto format = formats.cbegin(); format != formats.cend(); ++format) {
            GApplication::registerDocumentType(
                QStringLiteral("Atlasmith.%1").arg(format.key().toUpper()), format.value(),
                QLatin1Char('.') + format.key(), QString(), plugin->canRead(), true,
                plugin->canWrite(), ImagePreviewWindow::staticMetaObject);
        }
    }
}

} // namespace

void ProgramDocumentTypes::registerAll()
{
    // The registry keeps every type for the life of the process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    GApplication::registerDocumentType(QStringLiteral("Atlasmith.SpriteSheet"),
                                       QCoreApplication::translate("ProgramDocumentTypes", "Atlasmith Sprite Sheet"),
                                       QStringLiteral(".ams"),
                                       QStringLiteral("AtlasmithDocument.ico"), true, true, true,
                                       MainWindow::staticMetaObject);
    const struct {
        const char* extension;
        const char* description;
    } pvrTypes[] = {
        {".pvr", QT_TRANSLATE_NOOP("ProgramDocumentTypes", "PVR texture")},
        {".pvr.ccz", QT_TRANSLATE_NOOP("ProgramDocumentTypes", "PVR texture (zlib compressed)")},
        {".pvr.gz", QT_TRANSLATE_NOOP("ProgramDocumentTypes", "PVR texture (gzip compressed)")},
    };
    // The three rows share one type name and differ in extension and description.
    // QT_TRANSLATE_NOOP only marks the table's text for extraction; the lookup happens here, when
    // the type is registered.
    for (const auto& type : pvrTypes) {
        GApplication::registerDocumentType(
            QStringLiteral("Atlasmith.PVR"),
            QCoreApplication::translate("ProgramDocumentTypes", type.description),
            QLatin1String(type.extension), QString(), true, true, true,
            ImagePreviewWindow::staticMetaObject);
    }
    registerImageFormats();
}
