/*
 * Copies the image library's formats into a map sorted by extension and adds swf last, so "Flash"
 * replaces any description already there.
 */
#include "ReadableImageExtensions.h"

#include "imagelib/ImageLoader.h"

QMap<QString, QString> readableImageExtensions()
{
    QMap<QString, QString> extensions;
    const auto formats = QtUniversalImageLoader::ImageLoader::instance()->supportedFormats(true);
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it)
        extensions.insert(it.key(), it.value());
    extensions.insert(QStringLiteral("swf"), QStringLiteral("Flash"));
    return extensions;
}
