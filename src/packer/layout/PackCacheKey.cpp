#include "PackCacheKey.h"

#include "settings/model/AlgorithmSettings.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QVector>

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

// The sprite part of a key: the same for every texture size a search tries, so it is
// described and hashed once and shared by those keys.
class PackCacheKey::Sprites : public QSharedData
{
public:
    explicit Sprites(const QList<Sprite>& sprites);

    bool operator==(const Sprites& other) const { return entries == other.entries; }

    QVector<Entry> entries;
    quint32 hash = 0;
};

class PackCacheKey::Record : public QSharedData
{
public:
    bool allowRotation = true;
    QSize textureSize{-1, -1};
    int borderPadding = 0;
    int shapePadding = 0;
    QExplicitlySharedDataPointer<const Sprites> sprites;
    QString algorithmKey;
    bool forceSquared = false;
    bool forceWordAligned = false;
    int sizeConstraints = 0;
    // A run that stops at the first heuristic placing every sprite may place them
    // differently from one that picks the tightest of all heuristics.
    bool stopWhenAllPlaced = false;
    // A run that may stop once not every sprite fits holds only part of a failed layout.
    bool stopWhenNotAllFit = false;
    mutable quint32 hash = 0;
};

PackCacheKey::Sprites::Sprites(const QList<Sprite>& sprites)
{
    entries.reserve(sprites.size());
    quint32 h = 0;
    for (const Sprite& sprite : sprites) {
        QStringList aliases;
        const QList<Sprite> spriteAliases = sprite.aliases();
        for (const Sprite& alias : spriteAliases)
            aliases.append(alias.name() + QLatin1Char('#') + QString::number(alias.serial()));
        entries.append(Entry{sprite.layoutSize(), sprite.name(), sprite.serial(), aliases});
        h = rotateLeft(h) ^ quint32(sprite.layoutSize().width());
        h = rotateLeft(h) ^ quint32(sprite.layoutSize().height());
        h = rotateLeft(h) ^ qHash(sprite.name());
    }
    hash = h;
}

PackCacheKey::PackCacheKey(int algorithmId, const PackerInput& input)
    : PackCacheKey(algorithmId, input, QExplicitlySharedDataPointer<const Sprites>(new Sprites(input.sprites())))
{
}

PackCacheKey::PackCacheKey(int algorithmId, const PackerInput& input, const PackCacheKey& sameSprites)
    : PackCacheKey(algorithmId, input, sameSprites.d->sprites)
{
}

PackCacheKey::PackCacheKey(int algorithmId, const PackerInput& input,
                           const QExplicitlySharedDataPointer<const Sprites>& sprites)
    : d(new Record)
{
    d->sprites = sprites;
    d->allowRotation = input.allowRotation();
    d->textureSize = input.textureSize();
    d->borderPadding = input.borderPadding();
    d->shapePadding = input.shapePadding();
    d->forceSquared = input.forceSquared();
    d->forceWordAligned = input.forceWordAligned();
    d->sizeConstraints = input.sizeConstraints();
    d->stopWhenAllPlaced = input.stopWhenAllPlaced();
    d->stopWhenNotAllFit = input.stopWhenNotAllFit();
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
        && d->stopWhenNotAllFit == other.d->stopWhenNotAllFit
        && d->algorithmKey == other.d->algorithmKey
        && (d->sprites == other.d->sprites || *d->sprites == *other.d->sprites);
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
    fold(d->stopWhenNotAllFit ? 1 : 0);
    fold(d->sprites->hash);
    d->hash = h == 0 ? 1 : h;
    return d->hash;
}
