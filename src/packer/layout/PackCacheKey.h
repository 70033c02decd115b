#pragma once

#include "packer/algorithms/PackerInput.h"

#include <QExplicitlySharedDataPointer>
#include <QString>

// Everything a layout-algorithm run depends on: the algorithm with its own settings,
// the texture size, paddings and constraints, whether the run may stop at the first
// heuristic that places everything, and every sprite's layout size, name, serial
// number and aliases.
class PackCacheKey
{
public:
    PackCacheKey(int algorithmId, const PackerInput& input);
    // A key for input, whose sprites are those sameSprites was made for: shares their
    // description instead of making it again.
    PackCacheKey(int algorithmId, const PackerInput& input, const PackCacheKey& sameSprites);
    ~PackCacheKey();
    PackCacheKey(const PackCacheKey&);
    PackCacheKey& operator=(const PackCacheKey&);

    bool operator==(const PackCacheKey& other) const;
    uint hash() const;

private:
    class Sprites;
    class Record;

    PackCacheKey(int algorithmId, const PackerInput& input, const QExplicitlySharedDataPointer<const Sprites>& sprites);

    QExplicitlySharedDataPointer<Record> d;
};

inline uint qHash(const PackCacheKey& key, uint = 0)
{
    return key.hash();
}
