#include "Algorithm.h"

#include "imagelib/ParallelMap.h"

#include <numeric>

Algorithm::Algorithm(int id, const QString& name, const QString& displayName, const QString& description)
    : m_id(id)
    , m_name(name)
    , m_displayName(displayName)
    , m_description(description)
{
}

PackedSprite Algorithm::packedSpriteFor(const Sprite& sprite)
{
    PackedSprite packed(sprite.name(), sprite.serial());
    const QList<Sprite> aliases = sprite.aliases();
    for (const Sprite& alias : aliases)
        packed.addAlias(PackedSprite(alias.name(), alias.serial()));
    return packed;
}

QVector<PackedResult> Algorithm::packEach(const QVector<PackerInput>& inputs) const
{
    QVector<PackedResult> results(inputs.size());
    forEachIndex(inputs.size(), [&](int i) { results[i] = pack(inputs.at(i)); });
    return results;
}

void Algorithm::forEachIndex(int count, const std::function<void(int)>& work)
{
    if (count == 1) {
        work(0);
        return;
    }
    QVector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    parallelMap(indexes, [&work](int i) { work(i); });
}
