#pragma once

#include "packer/results/PackedSprite.h"

#include <QString>

// One region of a libGDX atlas: the sprite, and its name and animation frame index
// taken from a trailing "_<number>" of the sprite name ("walk_01" is frame 1 of "walk").
class LibGdxRegion
{
public:
    explicit LibGdxRegion(const PackedSprite& sprite);

    const PackedSprite& sprite() const { return m_sprite; }
    const QString& name() const { return m_name; }
    // -1 when the name carries no frame number.
    int index() const { return m_index; }

private:
    PackedSprite m_sprite;
    QString m_name;
    int m_index = -1;
};
