#pragma once

#include <QImage>
#include <QMetaType>
#include <QSize>

class GCachedImagePrivate;

// A reference-counted handle to an image held by GImageCache. Copies share one cache
// entry; the entry's image never changes (setImage makes a new entry), and it is
// removed together with its swap file when the last handle goes. Handles may be
// copied and released on any thread.
class GCachedImage
{
public:
    GCachedImage() noexcept = default;
    // Throws Error 54 when the cache cannot swap older images out to make room.
    explicit GCachedImage(const QImage& image);
    GCachedImage(const GCachedImage& other) noexcept;
    GCachedImage(GCachedImage&& other) noexcept;
    GCachedImage& operator=(const GCachedImage& other) noexcept;
    GCachedImage& operator=(GCachedImage&& other) noexcept;
    ~GCachedImage();

    // Refers to a new entry for image; the handle is unchanged when that throws.
    void setImage(const QImage& image);

    // The image, read back from its swap file when it was swapped out (Error 54 when
    // that fails). A null image for an empty handle.
    QImage image() const;
    QImage loadImage() const { return image(); }

    // Answered without touching the pixels: (-1, -1) and true for an empty handle.
    QSize size() const;
    bool isNull() const;

    // Whether the pixels are in memory right now (false for an empty handle).
    bool isInMemory() const;
    bool sharesImageWith(const GCachedImage& other) const { return d == other.d; }

private:
    static void release(GCachedImagePrivate* entry) noexcept;

    GCachedImagePrivate* d = nullptr;
};

Q_DECLARE_METATYPE(GCachedImage)
