#pragma once

#include "PackedTexture.h"

#include <QExplicitlySharedDataPointer>
#include <QMetaType>

// Everything one layout run produced. A shared handle: a result handed to another
// thread or kept in a cache must not be changed afterwards; take a deepCopy() first.
class PackedResult
{
public:
    PackedResult();
    ~PackedResult();
    PackedResult(const PackedResult&);
    PackedResult& operator=(const PackedResult&);

    QList<PackedTexture> textures() const;
    void addTexture(const PackedTexture& texture);
    QList<PackedSprite> notPacked() const;
    void setNotPacked(const QList<PackedSprite>& sprites);
    bool isCacheable() const;
    void setCacheable(bool cacheable);

    bool isEmpty() const;
    bool hasNoTextures() const;
    bool allPacked() const;

    quint64 totalArea() const;
    qint64 totalFreeArea() const;
    int totalRotatedCount() const;
    // Free area over total area; 0 for a result without area.
    float freeAreaRatio() const;
    // Fewer sprites left out, then smaller area, then fewer rotated sprites.
    bool isBetterThan(const PackedResult& other) const;
    QHash<int, PackedSprite> spritesByIndex() const;

    // A copy whose textures and sprites are new records with equal contents (images
    // stay shared: cached images never change).
    PackedResult deepCopy() const;
    bool sharesRecordWith(const PackedResult& other) const { return d == other.d; }

private:
    class Record;
    QExplicitlySharedDataPointer<Record> d;
};

Q_DECLARE_METATYPE(PackedResult)
