#pragma once

#include "SwfShape.h"
#include "SwfTimeline.h"

#include <QHash>
#include <QImage>

// The characters a movie defines, by id. An id is defined once; a later definition of the
// same id is ignored.
class SwfDictionary
{
public:
    bool contains(quint16 id) const;

    void addShape(quint16 id, const SwfShape& shape);
    void addBitmap(quint16 id, const QImage& image);
    void addSprite(quint16 id, const SwfTimeline& timeline);

    const SwfShape* shape(quint16 id) const;
    // A null image when the id is no bitmap.
    QImage bitmap(quint16 id) const;
    const SwfTimeline* sprite(quint16 id) const;

private:
    QHash<quint16, SwfShape> m_shapes;
    QHash<quint16, QImage> m_bitmaps;
    QHash<quint16, SwfTimeline> m_sprites;
};
