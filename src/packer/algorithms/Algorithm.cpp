#include "Algorithm.h"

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
