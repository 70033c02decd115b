/*
 * Holds the outcome of a layout run, textures plus the sprites that were left out, and ranks one
 * outcome against another. The state sits in a record behind an explicitly shared pointer, so a
 * setter acts on every copy of the handle until deepCopy() makes a separate one. Totals are summed
 * from the textures on each call, and isBetterThan() builds on them.
 */
#include "PackedResult.h"

class PackedResult::Record : public QSharedData
{
public:
    QList<PackedTexture> textures;
    QList<PackedSprite> notPacked;
    bool cacheable = true;
};

PackedResult::PackedResult()
    : d(new Record)
{
}

PackedResult::~PackedResult() = default;
PackedResult::PackedResult(const PackedResult&) = default;
PackedResult& PackedResult::operator=(const PackedResult&) = default;

QList<PackedTexture> PackedResult::textures() const
{
    return d->textures;
}

void PackedResult::addTexture(const PackedTexture& texture)
{
    d->textures.append(texture);
}

QList<PackedSprite> PackedResult::notPacked() const
{
    return d->notPacked;
}

void PackedResult::setNotPacked(const QList<PackedSprite>& sprites)
{
    d->notPacked = sprites;
}

bool PackedResult::isCacheable() const
{
    return d->cacheable;
}

void PackedResult::setCacheable(bool cacheable)
{
    d->cacheable = cacheable;
}

bool PackedResult::isEmpty() const
{
    return d->textures.isEmpty() && d->notPacked.isEmpty();
}

// Also true when sprites were left out, a case in which isEmpty() is false.
bool PackedResult::hasNoTextures() const
{
    return d->textures.isEmpty();
}

bool PackedResult::allPacked() const
{
    return d->notPacked.isEmpty();
}

quint64 PackedResult::totalArea() const
{
    quint64 total = 0;
    // qAsConst matters even in a const method: the explicitly shared pointer gives access to a
    // non-const list, which a plain range-for could detach and copy.
    for (const PackedTexture& texture : qAsConst(d->textures))
        total += quint64(texture.area());
    return total;
}

qint64 PackedResult::totalFreeArea() const
{
    qint64 total = 0;
    for (const PackedTexture& texture : qAsConst(d->textures))
        total += texture.freeArea();
    return total;
}

int PackedResult::totalRotatedCount() const
{
    int total = 0;
    for (const PackedTexture& texture : qAsConst(d->textures))
        total += texture.rotatedCount();
    return total;
}

float PackedResult::freeAreaRatio() const
{
    const quint64 area = totalArea();
    return area == 0 ? 0.0f : float(double(totalFreeArea()) / double(area));
}

bool PackedResult::isBetterThan(const PackedResult& other) const
{
    // The empty cases come first because an empty result has no sprites left out and no area, so
    // the comparisons below would rank it best. A full tie returns false in both directions.
    if (isEmpty() && other.isEmpty())
        return false;
    if (other.isEmpty())
        return true;
    if (isEmpty())
        return false;
    // Two sprites left out beat three, whatever the areas are.
    if (d->notPacked.size() != other.d->notPacked.size())
        return d->notPacked.size() < other.d->notPacked.size();
    if (totalArea() != other.totalArea())
        return totalArea() < other.totalArea();
    return totalRotatedCount() < other.totalRotatedCount();
}

QHash<int, PackedSprite> PackedResult::spritesByIndex() const
{
    QHash<int, PackedSprite> all;
    for (const PackedTexture& texture : qAsConst(d->textures)) {
        const QHash<int, PackedSprite> byIndex = texture.byIndex();
        for (auto it = byIndex.constBegin(); it != byIndex.constEnd(); ++it)
            all.insert(it.key(), it.value());
    }
    // Inserted last, so a left-out sprite replaces a placed one with the same index. Its aliases
    // get no entries of their own, while those of placed sprites arrive through byIndex().
    for (const PackedSprite& sprite : qAsConst(d->notPacked))
        all.insert(sprite.index(), sprite);
    return all;
}

PackedResult PackedResult::deepCopy() const
{
    PackedResult copy;
    for (const PackedTexture& texture : qAsConst(d->textures))
        copy.addTexture(texture.deepCopy());
    QList<PackedSprite> notPacked;
    for (const PackedSprite& sprite : qAsConst(d->notPacked))
        notPacked.append(sprite.deepCopy());
    copy.setNotPacked(notPacked);
    copy.setCacheable(d->cacheable);
    return copy;
}
