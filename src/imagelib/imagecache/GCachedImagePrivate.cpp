/*
 * Records an image's size and null state when a cache entry is created, and deletes its swap file
 * when the entry is destroyed.
 */
#include "GCachedImagePrivate.h"

#include "GImageCache.h"

#include <QFile>

GCachedImagePrivate::GCachedImagePrivate(const QImage& image)
    : ref(0)
    , width(image.width())
    , height(image.height())
    , nullImage(image.isNull())
    , pixels(image)
{
}

GCachedImagePrivate::~GCachedImagePrivate()
{
    if (!swapFileName.isEmpty())
        QFile::remove(swapFileName);
}

QImage GCachedImagePrivate::image()
{
    return GImageCache::instance()->fetch(this);
}
