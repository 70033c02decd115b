/*
 * Keeps shapes, bitmaps and sprites in separate hashes that share one id space, which is why each
 * add method checks all three before it inserts.
 */
#include "SwfDictionary.h"

bool SwfDictionary::contains(quint16 id) const
{
    return m_shapes.contains(id) || m_bitmaps.contains(id) || m_sprites.contains(id);
}

void SwfDictionary::addShape(quint16 id, const SwfShape& shape)
{
    if (!contains(id))
        m_shapes.insert(id, shape);
}

void SwfDictionary::addBitmap(quint16 id, const QImage& image)
{
    if (!contains(id))
        m_bitmaps.insert(id, image);
}

void SwfDictionary::addSprite(quint16 id, const SwfTimeline& timeline)
{
    if (!contains(id))
        m_sprites.insert(id, timeline);
}

const SwfShape* SwfDictionary::shape(quint16 id) const
{
    const auto it = m_shapes.constFind(id);
    // Points at the value inside the hash, so callers must not hold it across changes to the
    // dictionary.
    return it == m_shapes.constEnd() ? nullptr : &it.value();
}

QImage SwfDictionary::bitmap(quint16 id) const
{
    return m_bitmaps.value(id);
}

const SwfTimeline* SwfDictionary::sprite(quint16 id) const
{
    const auto it = m_sprites.constFind(id);
    return it == m_sprites.constEnd() ? nullptr : &it.value();
}
