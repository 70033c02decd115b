/*
 * Builds the item for one packed texture: a rectangle of its size that parents one shape per
 * placed sprite.
 */
#include "SingleTexture.h"

#include "SpriteShape.h"

SingleTexture::SingleTexture(const PackedTexture& texture)
    : m_size(texture.size())
{
    setRect(0, 0, m_size.width(), m_size.height());
    const QList<PackedSprite> sprites = texture.sprites();
    m_shapes.reserve(sprites.size());
    for (const PackedSprite& sprite : sprites)
        m_shapes.append(new SpriteShape(this, sprite));
}
