/*
 * Manages the reference counts behind the image handles. Each non-empty handle holds one count on
 * its entry, and the release that brings the count to zero has the cache remove the entry.
 * Replacing an entry secures the new one before the old is released.
 */
#include "GCachedImage.h"

#include "GCachedImagePrivate.h"
#include "GImageCache.h"

namespace {

// Registered before main so that handles travel through queued signals from the start.
const int cachedImageTypeId = qRegisterMetaType<GCachedImage>("GCachedImage");

} // namespace

GCachedImage::GCachedImage(const QImage& image)
    : d(GImageCache::instance()->add(image))
{
    // The cache returns the entry with a count of zero; this takes the handle's own.
    d->ref.ref();
}

GCachedImage::GCachedImage(const GCachedImage& other) noexcept
    : d(other.d)
{
    if (d)
        d->ref.ref();
}

GCachedImage::GCachedImage(GCachedImage&& other) noexcept
    : d(other.d)
{
    other.d = nullptr;
}

GCachedImage& GCachedImage::operator=(const GCachedImage& other) noexcept
{
    if (d == other.d)
        return *this;
    if (other.d)
        other.d->ref.ref();
    GCachedImagePrivate* old = d;
    d = other.d;
    release(old);
    return *this;
}

GCachedImage& GCachedImage::operator=(GCachedImage&& other) noexcept
{
    if (this != &other) {
        GCachedImagePrivate* old = d;
        d = other.d;
        other.d = nullptr;
        // The surviving handle still holds a count here, so this cannot reach zero.
        if (old != d)
            release(old);
        else if (old)
            old->ref.deref(); // both referred to the same entry: drop the surplus count
    }
    return *this;
}

GCachedImage::~GCachedImage()
{
    release(d);
}

void GCachedImage::setImage(const QImage& image)
{
    // May throw, so it runs before the handle is changed.
    GCachedImagePrivate* entry = GImageCache::instance()->add(image);
    entry->ref.ref();
    GCachedImagePrivate* old = d;
    d = entry;
    release(old);
}

QImage GCachedImage::image() const
{
    return d ? GImageCache::instance()->fetch(d) : QImage();
}

QSize GCachedImage::size() const
{
    return d ? d->size() : QSize(-1, -1);
}

bool GCachedImage::isNull() const
{
    return d ? d->isNull() : true;
}

bool GCachedImage::isInMemory() const
{
    return d && GImageCache::instance()->isInMemory(d);
}

void GCachedImage::release(GCachedImagePrivate* entry) noexcept
{
    if (entry && !entry->ref.deref())
        GImageCache::instance()->remove(entry);
}
