#pragma once

#include "packer/results/PackedTexture.h"

#include <QGraphicsRectItem>
#include <QList>
#include <QSize>

class SpriteShape;

// One packed texture on the sheet: a rectangle of the texture's size holding an item
// per placed sprite; the items are its children and go with it.
class SingleTexture : public QGraphicsRectItem
{
public:
    explicit SingleTexture(const PackedTexture& texture);

    QSize size() const { return m_size; }
    const QList<SpriteShape*>& shapes() const { return m_shapes; }

private:
    QSize m_size{-1, -1};
    QList<SpriteShape*> m_shapes;
};
