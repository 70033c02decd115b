#include "PackCacheKey.h"

#include "settings/model/AlgorithmSettings.h"

#include <QHash>
#include <QList>
#include <QSize>

namespace {

// One sprite as the layout sees it. Serial numbers and alias names are part of the
// entry: a cached result carries both, so a run whose sprites gained an alias or were
// re-created must not be answered with an older structure.
struct Entry
{
    QSize size;
    QString name;
    int serial;
    QStringList aliases;

    bool operator==(const Entry& other) const
    {
        return size == other.size && serial == other.serial && name == other.name && aliases == other.aliases;
    }
};

quint32 rotateLeft(quint32 value)
{
    return (value << 1) | (value >> 31);
}

} // namespace

class PackCacheKey::Record : public QSharedData
{
public:
    QList<Entry> entries;
    bool allowRotation = true;
    QSize textureSize{-1, -1};
    int borderPadding = 0;
    int shapePadding = 0;
    QString algorithmKey;
    bool forceSquared = false;
    bool forceWordAligned = false;
    int sizeConstraints = 0;
    // A run that stops at the first heuristic placing every sprite may place them
    // differently from one that picks the tightest of all heuristics.
    bool stopWhenAllPlaced = false;
    mutable quint32 hash = 0;
};

PackCacheKey::PackCacheKey(int algorithmId, const PackerInput& input)
    : d(new Record)
{
    const QList<Sprite> sprites = input.sprites();
    d->entries.reserve(sprites.size());
    for (const Sprite& sprite : sprites) {
        QStringList aliases;
        const QList<Sprite> spriteAliases = sprite.aliases();
        for (const Sprite& alias : spriteAliases)
            aliases.append(alias.name() + QLatin1Char('#') + QString::number(alias.serial()));
        d->entries.append(Entry{sprite.layoutSize(), sprite.name(), sprite.serial(), aliases});
    }
    d->allowRotation = input.allowRotation();
    d->textureSize = input.textureSize();
    d->borderPadding = input.borderPadding();
    d->shapePadding = input.shapePadding();
    d->forceSquared = input.forceSquared();
    d->forceWordAligned = input.forceWordAligned();
    d->sizeConstraints = input.sizeConstraints();
    d->stopWhenAllPlaced = input.stopWhenAllPlaced();
    const AlgorithmSettings* settings = input.algorithmSettings();
    if (algorithmId == AlgorithmSettings::Basic) {
        d->algorithmKey = QStringLiteral("Basic,%1,%2")
                              .arg(settings ? settings->basic()->sortByName() : QStringLiteral("Best"),
                                   settings ? settings->basic()->orderName() : QStringLiteral("Ascending"));
    } else {
        d->algorithmKey = QStringLiteral("MaxRects,%1").arg(settings ? settings->maxRects()->heuristicName() : QStringLiteral("Best"));
    }
}

PackCacheKey::~PackCacheKey() = default;
PackCacheKey::PackCacheKey(const PackCacheKey&) = default;
PackCacheKey& PackCacheKey::operator=(const PackCacheKey&) = default;

bool PackCacheKey::operator==(const PackCacheKey& other) const
{
    if (d == other.d)
        return true;
    return d->allowRotation == other.d->allowRotation && d->borderPadding == other.d->borderPadding
        && d->shapePadding == other.d->shapePadding && d->textureSize == other.d->textureSize
        && d->forceSquared == other.d->forceSquared && d->forceWordAligned == other.d->forceWordAligned
        && d->sizeConstraints == other.d->sizeConstraints && d->stopWhenAllPlaced == other.d->stopWhenAllPlaced
        && d->algorithmKey == other.d->algorithmKey
        && d->entries == other.d->entries;
}

uint PackCacheKey::hash() const
{
    if (d->hash != 0)
        return d->hash;
    quint32 h = d->allowRotation ? 1 : 0;
    const auto fold = [&h](quint32 value) { h = rotateLeft(h) ^ value; };
    fold(quint32(d->textureSize.width()));
    fold(quint32(d->textureSize.height()));
    fold(quint32(d->borderPadding));
    fold(quint32(d->shapePadding));
    fold(qHash(d->algorithmKey));
    fold(d->forceSquared ? 1 : 0);
    fold(d->forceWordAligned ? 1 : 0);
    fold(quint32(d->sizeConstraints));
    fold(d->stopWhenAllPlaced ? 1 : 0);
    for (const Entry& entry : qAsConst(d->entries)) {
        fold(quint32(entry.size.width()));
        fold(quint32(entry.size.height()));
        fold(qHash(entry.name));
    }
    d->hash = h == 0 ? 1 : h;
    return d->hash;
}
