#pragma once

#include "FileData.h"
#include "imagelib/imagecache/GCachedImage.h"

#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class Sprite;

// One sprite as it lies in a texture. A shared handle: setters write into the record
// that every copy sees.
class PackedSprite
{
public:
    PackedSprite();
    PackedSprite(const QString& name, int index);
    virtual ~PackedSprite();
    PackedSprite(const PackedSprite&);
    PackedSprite& operator=(const PackedSprite&);

    const QString& name() const;
    // The name without known image extensions (and "movie.swf/0001" as "movie/0001").
    QString trimmedName() const;
    int index() const;
    bool isRotated() const;
    int rotationDirection() const;
    bool isTrimmed() const;
    bool isAlias() const;
    int margin() const;
    QSize size() const;
    QPoint position() const;
    bool hasPosition() const;
    QPoint sourceOffset() const;
    QSize layoutSize() const;
    QSize packedSize() const;
    QSize textureSize() const;
    FileData fileData() const;
    QString absoluteFileName() const;
    QList<PackedSprite> aliases() const;
    GCachedImage cachedImage() const;

    // The image as it lies in the texture (turned when the sprite is rotated).
    QImage image() const;

    // The sprite's own pixels in the texture, without extrusion, unrotated size.
    QRect frame() const;
    // The area the sprite covers in the texture.
    QRect rotatedFrame() const;
    // Where the trimmed pixels lie inside the untrimmed sprite.
    QRect sourceRect() const;
    // rotatedFrame relative to the texture size.
    QRectF uvRect() const;

    void setPosition(int x, int y);
    void setPosition(const QPoint& position);
    void setRotated(bool rotated);
    void setLayoutSize(const QSize& size);
    void setTextureSize(const QSize& size);
    void setImage(const GCachedImage& image, int rotationDirection);
    void addAlias(const PackedSprite& alias);

    // Completes a placed sprite from its processed sprite.
    void setFromSprite(const Sprite& sprite, int rotationDirection);
    // Takes the geometry of another sprite scaled by factor (for scaled variants).
    void setScaledFrom(const PackedSprite& other, double factor);

    // A new record with equal contents; aliases are copied too.
    PackedSprite deepCopy() const;
    bool sharesRecordWith(const PackedSprite& other) const { return d == other.d; }

private:
    class Record;
    QExplicitlySharedDataPointer<Record> d;
};

Q_DECLARE_METATYPE(PackedSprite)
