#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace QtUniversalImageLoader {

class ImageLoader;
class ImageLoaderPlugin;

// The state of one plug-in; ImageLoader reaches it to register and unregister plug-ins.
class ImageLoaderPluginPrivate : public QObject
{
    Q_OBJECT

public:
    ImageLoaderPluginPrivate(ImageLoaderPlugin* plugin, const QStringList& extensions,
                             const QString& name, bool autoUnregister);

    ImageLoaderPlugin* const plugin;
    ImageLoader* loader = nullptr;
    const bool autoUnregister;
    const QStringList extensions;
    const QString name;
};

} // namespace QtUniversalImageLoader
