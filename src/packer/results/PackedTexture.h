#pragma once

#include "PackedSprite.h"

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QSize>

// One sheet: its size, paddings and placed sprites. A shared handle.
class PackedTexture
{
public:
    PackedTexture();
    PackedTexture(int borderPadding, int shapePadding);
    ~PackedTexture();
    PackedTexture(const PackedTexture&);
    PackedTexture& operator=(const PackedTexture&);

    QSize size() const;
    void setSize(const QSize& size);
    qint64 area() const;
    int borderPadding() const;
    void setBorderPadding(int padding);
    int shapePadding() const;
    void setShapePadding(int padding);

    // Placed sprites without their aliases.
    QList<PackedSprite> sprites() const;
    // Placed sprites and their aliases, in the order added.
    QList<PackedSprite> allSprites() const;
    QHash<int, PackedSprite> byIndex() const;

    // Adds a placed sprite together with its aliases.
    void addSprite(const PackedSprite& sprite);

    // Sum of the layout areas of the placed sprites.
    qint64 usedArea() const;
    int rotatedCount() const;
    // Area of the bin the layout fills, minus the used area.
    qint64 freeArea() const;

    // A new record with copies of the sprites.
    PackedTexture deepCopy() const;

private:
    class Record;
    QExplicitlySharedDataPointer<Record> d;
};
