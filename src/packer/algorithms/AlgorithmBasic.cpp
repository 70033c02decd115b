/*
 * Lays sprites out in rows on a single texture and hands back those that found no room. pack()
 * takes the sort criterion and order from the input's settings, then makes one layout or compares
 * one per criterion. Each layout comes from packSorted(), which sorts its own list of the sprites,
 * walks it once with a cursor that moves right along a row and down to the next, and sizes the
 * texture last. Nothing is kept between calls.
 */
#include "AlgorithmBasic.h"

#include "settings/model/AlgorithmSettings.h"

#include <algorithm>
#include <functional>

AlgorithmBasic::AlgorithmBasic()
    : Algorithm(AlgorithmSettings::Basic, QStringLiteral("Basic"), QStringLiteral("Basic"),
                QStringLiteral("Simple algorithm for tilemaps and atlases"))
{
}

std::unique_ptr<Algorithm> AlgorithmBasic::clone() const
{
    return std::make_unique<AlgorithmBasic>();
}

PackedResult AlgorithmBasic::pack(const PackerInput& input) const
{
    const AlgorithmBasicSettings* basic = input.algorithmSettings() ? input.algorithmSettings()->basic() : nullptr;
    const int criterion = basic ? int(basic->sortBy()) : int(AlgorithmBasicSettings::Best);
    const int order = basic ? int(basic->order()) : int(AlgorithmBasicSettings::Ascending);
    if (criterion != AlgorithmBasicSettings::Best)
        return packSorted(input, criterion, order);

    PackedResult best;
    for (int candidate : {AlgorithmBasicSettings::Name, AlgorithmBasicSettings::Width, AlgorithmBasicSettings::Height,
                          AlgorithmBasicSettings::Area, AlgorithmBasicSettings::Circumference}) {
        const PackedResult result = packSorted(input, candidate, order);
        if (result.isEmpty())
            continue;
        // A complete layout gives way only to another complete one of smaller total area, so among
        // equal areas the criterion tried first stays.
        if (best.isEmpty() || !best.allPacked() || (result.totalArea() < best.totalArea() && result.allPacked()))
            best = result;
    }
    return best;
}

namespace {

std::function<bool(const Sprite&, const Sprite&)> ascendingComparison(int criterion)
{
    const auto byKey = [](auto key) { return [key](const Sprite& a, const Sprite& b) { return key(a) < key(b); }; };
    switch (criterion) {
    case AlgorithmBasicSettings::Name:
        return [](const Sprite& a, const Sprite& b) { return a.name() < b.name(); };
    case AlgorithmBasicSettings::Width:
        return byKey([](const Sprite& s) { return s.layoutSize().width(); });
    case AlgorithmBasicSettings::Height:
        return byKey([](const Sprite& s) { return s.layoutSize().height(); });
    case AlgorithmBasicSettings::Area:
        // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
        return byKey([](const Sprite& s) { return qint64(s.layoutSize().width()) * s.layoutSize().height(); });
    case AlgorithmBasicSettings::Circumference:
        return byKey([](const Sprite& s) { return s.layoutSize().width() + s.layoutSize().height(); });
    default:
        // An empty function tests false in packSorted(), which then leaves the sprites in input
        // order.
        return nullptr;
    }
}

} // namespace

PackedResult AlgorithmBasic::packSorted(const PackerInput& input, int criterion, int order)
{
    QList<Sprite> sprites = input.sprites();
    if (auto less = ascendingComparison(criterion)) {
        // Descending swaps the arguments rather than negating the result: a negated less would be
        // true for equal keys, which std::stable_sort does not allow. Equal keys keep their input
        // order both ways.
        if (order == AlgorithmBasicSettings::Descending)
            std::stable_sort(sprites.begin(), sprites.end(), [&less](const Sprite& a, const Sprite& b) { return less(b, a); });
        else
            std::stable_sort(sprites.begin(), sprites.end(), less);
    }

    const QSize textureSize = input.textureSize();
    const int border = input.borderPadding();
    const int shape = input.shapePadding();
    // A layout size counts the shape padding after the sprite, and the last one in a row may run
    // into the border. With width 100, border 2 and shape padding 1 the limit is 99: a sprite
    // ending there has its own pixels end at 98, just before the border.
    const int rightLimit = textureSize.width() - border + shape;
    const int bottomLimit = textureSize.height() - border + shape;

    PackedTexture texture(border, shape);
    int x = border;
    int y = border;
    int rowHeight = 0;
    int maxX = 0;
    int maxY = 0;
    QList<PackedSprite> notPacked;
    for (const Sprite& sprite : qAsConst(sprites)) {
        PackedSprite packed = packedSpriteFor(sprite);
        const QSize size = sprite.layoutSize();
        // The cursor is tried out in copies and written back only once the sprite is placed, so
        // one that does not fit leaves the row open for smaller sprites after it.
        int cx = x;
        int cy = y;
        int row = rowHeight;
        if (cx + size.width() > rightLimit) {
            cx = border;
            cy = y + rowHeight;
            row = 0;
            if (cy > bottomLimit) {
                notPacked.append(packed);
                continue;
            }
        }
        if (cy + size.height() > bottomLimit) {
            notPacked.append(packed);
            continue;
        }
        packed.setPosition(cx, cy);
        packed.setRotated(false);
        packed.setLayoutSize(size);
        // Needed when the shape padding exceeds the border: with width 100, border 0 and shape
        // padding 2 the right limit is 102, so a sprite ending at 101 gets this far. It also turns
        // away a sprite too wide for a row of its own.
        if (cx + size.width() > textureSize.width()) {
            notPacked.append(packed);
            continue;
        }
        maxX = std::max(maxX, cx + size.width());
        maxY = std::max(maxY, cy + size.height());
        texture.addSprite(packed);
        x = cx + size.width();
        y = cy;
        rowHeight = std::max(row, size.height());
    }

    PackedResult result;
    result.setNotPacked(notPacked);
    // POT keeps the full texture size; otherwise the texture shrinks to what is used. The last
    // shape padding is swapped for the border: an extent of 51 with border 2 and shape padding 1
    // gives 52.
    if (input.sizeConstraints() == AlgorithmSettings::POT)
        texture.setSize(textureSize);
    else
        texture.setSize(QSize(maxX + border - shape, maxY + border - shape));
    result.addTexture(texture);
    return result;
}
