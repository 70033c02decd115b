#pragma once

#include "packer/results/PackedTexture.h"

#include <QImage>
#include <QVector>

// Composes a packed sheet a band of rows at a time, so that a writer that encodes rows
// as they come never needs the whole sheet: the background colour, and every placed
// sprite's pixels copied without blending (turned as the sprite lies), in list order.
class SheetComposer
{
public:
    SheetComposer(const PackedTexture& texture, QRgb background);

    QSize size() const { return m_size; }
    // Rows [top, top + count) of the sheet, a 32-bit ARGB image; null when it cannot be
    // allocated.
    QImage rows(int top, int count) const;

private:
    struct Placement
    {
        QRect area; // in the sheet, as the sprite lies
        PackedSprite sprite;
    };

    QSize m_size;
    QRgb m_background;
    QVector<Placement> m_placements;
};
