/*
 * Holds what the layout algorithms share: their identity, the step from a sprite to its packed
 * counterpart, and running pack() over several inputs at once. Results keep the order of the
 * inputs, whichever call ends first.
 */
#include "Algorithm.h"

#include "imagelib/ParallelMap.h"

#include <algorithm>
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

QVector<PackedResult> Algorithm::packEach(const QVector<PackerInput>& inputs, int leading) const
{
    QVector<PackedResult> results(inputs.size());
    // A negative leading makes all inputs leading. With 6 inputs and leading 4, inputs 0 to 3 run
    // first; 4 and 5 follow only if none of those placed every sprite.
    const int first = leading >= 0 ? std::min(leading, int(inputs.size())) : int(inputs.size());
    forEachIndex(first, [&](int i) { results[i] = pack(inputs.at(i)); });
    if (std::any_of(results.cbegin(), results.cbegin() + first, [](const PackedResult& r) { return r.allPacked(); }))
        return results;
    forEachIndex(int(inputs.size()) - first, [&](int i) { results[first + i] = pack(inputs.at(first + i)); });
    return results;
}

void Algorithm::forEachIndex(int count, const std::function<void(int)>& work)
{
    // A single call runs on the calling thread, without a trip through the pool.
    if (count == 1) {
        work(0);
        return;
    }
    QVector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    parallelMap(indexes, [&work](int i) { work(i); });
}
