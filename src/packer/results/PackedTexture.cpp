/*
 * Collects the sprites placed on a sheet and computes its area figures. addSprite() feeds three
 * views of the same sprite handles: placed sprites only, placed sprites with aliases, and a lookup
 * by index. The area and rotation counts use the first view, so an alias, which shares its
 * sprite's place, is not counted twice.
 */
#include "PackedTexture.h"

#include <QDebug>

#include <algorithm>

class PackedTexture::Record : public QSharedData
{
public:
    QSize size{-1, -1};
    int borderPadding = 0;
    int shapePadding = 0;
    QList<PackedSprite> allSprites;
    QList<PackedSprite> sprites;
    QHash<int, PackedSprite> byIndex;
};

PackedTexture::PackedTexture()
    : d(new Record)
{
}

PackedTexture::PackedTexture(int borderPadding, int shapePadding)
    : d(new Record)
{
    d->borderPadding = borderPadding;
    d->shapePadding = shapePadding;
}

PackedTexture::~PackedTexture() = default;
PackedTexture::PackedTexture(const PackedTexture&) = default;
PackedTexture& PackedTexture::operator=(const PackedTexture&) = default;

QSize PackedTexture::size() const
{
    return d->size;
}

void PackedTexture::setSize(const QSize& size)
{
    d->size = size;
}

qint64 PackedTexture::area() const
{
    // The cast comes before the multiplication so that the product is formed in 64 bits;
    // 65536x65536 would overflow an int.
    return qint64(d->size.width()) * d->size.height();
}

int PackedTexture::borderPadding() const
{
    return d->borderPadding;
}

void PackedTexture::setBorderPadding(int padding)
{
    d->borderPadding = padding;
}

int PackedTexture::shapePadding() const
{
    return d->shapePadding;
}

void PackedTexture::setShapePadding(int padding)
{
    d->shapePadding = padding;
}

QList<PackedSprite> PackedTexture::sprites() const
{
    return d->sprites;
}

QList<PackedSprite> PackedTexture::allSprites() const
{
    return d->allSprites;
}

QHash<int, PackedSprite> PackedTexture::byIndex() const
{
    return d->byIndex;
}

void PackedTexture::addSprite(const PackedSprite& sprite)
{
    d->allSprites.append(sprite);
    d->sprites.append(sprite);
    if (sprite.name().isEmpty())
        qWarning("Adding empty sprite name to PackedTexture");
    // A later sprite or alias with the same index replaces the earlier entry here, while the lists
    // keep both.
    d->byIndex.insert(sprite.index(), sprite);
    // Aliases are read at this moment, so one attached to the sprite afterwards appears in neither
    // allSprites nor byIndex.
    const QList<PackedSprite> aliases = sprite.aliases();
    for (const PackedSprite& alias : aliases) {
        d->allSprites.append(alias);
        d->byIndex.insert(alias.index(), alias);
    }
}

qint64 PackedTexture::usedArea() const
{
    qint64 used = 0;
    for (const PackedSprite& sprite : qAsConst(d->sprites))
        used += qint64(sprite.layoutSize().width()) * sprite.layoutSize().height();
    return used;
}

int PackedTexture::rotatedCount() const
{
    return int(std::count_if(d->sprites.cbegin(), d->sprites.cend(), [](const PackedSprite& s) { return s.isRotated(); }));
}

qint64 PackedTexture::freeArea() const
{
    // The borders come off both sides and one shape padding is added back: a 100x100 sheet with
    // border 2 and shape padding 1 has a 97x97 bin, 9409 in area.
    const qint64 binWidth = d->size.width() - 2 * d->borderPadding + d->shapePadding;
    const qint64 binHeight = d->size.height() - 2 * d->borderPadding + d->shapePadding;
    return binWidth * binHeight - usedArea();
}

PackedTexture PackedTexture::deepCopy() const
{
    PackedTexture copy(d->borderPadding, d->shapePadding);
    copy.setSize(d->size);
    // Goes through sprites, not allSprites: addSprite() registers the copied aliases itself, and
    // walking allSprites would add them again as placed sprites.
    for (const PackedSprite& sprite : qAsConst(d->sprites))
        copy.addSprite(sprite.deepCopy());
    return copy;
}
