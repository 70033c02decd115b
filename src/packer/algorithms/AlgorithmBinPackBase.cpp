/*
 * Turns the bare rectangles of a bin-packing subclass into packed results. binSize() gives the
 * bin, the subclass fills it through packBin() or packBins() in coordinates that start at the
 * bin's corner, and assembleResult() shifts the rectangles by the border and matches them to
 * sprites. That matching goes by size alone, since a rectangle does not say which sprite it came
 * from.
 */
#include "AlgorithmBinPackBase.h"

#include <QHash>
#include <QVector>

PackedResult AlgorithmBinPackBase::pack(const PackerInput& input) const
{
    return assembleResult(input, packBin(input, binSize(input)));
}

QVector<PackedResult> AlgorithmBinPackBase::packEach(const QVector<PackerInput>& inputs, int leading) const
{
    QVector<QSize> binSizes;
    binSizes.reserve(inputs.size());
    for (const PackerInput& input : inputs)
        binSizes.append(binSize(input));
    bool trailingDropped = false;
    const QVector<QVector<BinRect>> placements = packBins(inputs, binSizes, leading, &trailingDropped);
    // Once the trailing inputs are dropped, their results stay default-constructed; the list still
    // has one entry per input, so indexes keep matching.
    const int assembled = trailingDropped ? leading : int(inputs.size());
    QVector<PackedResult> results(inputs.size());
    // Each call writes only the slot of its own index, so the order in which the indexes run does
    // not matter.
    forEachIndex(assembled, [&](int i) { results[i] = assembleResult(inputs.at(i), placements.at(i)); });
    return results;
}

QSize AlgorithmBinPackBase::binSize(const PackerInput& input)
{
    const QSize texture = input.textureSize();
    // With a 1024 wide texture, border 2 and shape padding 1 this is -3 and the bin is 1021 wide.
    // A rectangle ending at 1021 is shifted to 1023, and less its shape padding it ends at 1022,
    // where the border starts.
    const int extra = input.shapePadding() - 2 * input.borderPadding();
    return QSize(texture.width() + extra, texture.height() + extra);
}

namespace {

quint64 sizeKey(const QSize& size)
{
    // The height goes through quint32 so that a negative one cannot spread its sign bits over the
    // width's half. 30x20 and 20x30 get different keys.
    return (quint64(quint32(size.width())) << 32) | quint32(size.height());
}

} // namespace

PackedResult AlgorithmBinPackBase::assembleResult(const PackerInput& input, const QVector<BinRect>& rectangles)
{
    PackedResult result;
    PackedTexture texture(input.borderPadding(), input.shapePadding());
    result.addTexture(texture);

    // Per layout size, the unplaced sprites in input order; a rectangle takes the latest.
    const QList<Sprite> sprites = input.sprites();
    QList<PackedSprite> all;
    QHash<quint64, QVector<int>> unplacedBySize;
    for (int i = 0; i < sprites.size(); ++i) {
        all.append(packedSpriteFor(sprites.at(i)));
        unplacedBySize[sizeKey(sprites.at(i).layoutSize())].append(i);
    }

    const auto place = [&](const QSize& size, const QPoint& position, bool rotated) {
        auto found = unplacedBySize.find(sizeKey(size));
        if (found == unplacedBySize.end() || found->isEmpty())
            return false;
        PackedSprite sprite = all.at(found->takeLast());
        sprite.setPosition(position);
        sprite.setRotated(rotated);
        sprite.setLayoutSize(size);
        return true;
    };
    for (const BinRect& rect : rectangles) {
        const QPoint position(rect.x + input.borderPadding(), rect.y + input.borderPadding());
        // Upright is tried first, whatever the rectangle's own rotated flag says. With sprites of
        // 30x20 and 20x30 and two rectangles of 30x20, the first goes to the 30x20 sprite upright;
        // the second finds none of that size left and takes the 20x30 one as rotated.
        if (!place(QSize(rect.width, rect.height), position, false))
            place(QSize(rect.height, rect.width), position, true);
    }

    QList<PackedSprite> notPacked;
    for (const PackedSprite& sprite : qAsConst(all)) {
        if (sprite.hasPosition())
            texture.addSprite(sprite);
        else
            notPacked.append(sprite);
    }
    result.setNotPacked(notPacked);
    texture.setSize(input.textureSize());
    return result;
}
