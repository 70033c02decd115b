/*
 * Builds any range of rows of a packed sheet on demand. The constructor records where each usable
 * sprite lies, and rows() fills a band with the background and copies in the sprite parts that
 * cross it. rows() changes no member and draws into an image of its own, which matters because the
 * PNG encoder calls it from its threads.
 */
#include "SheetComposer.h"

#include <cstring>

namespace {

// The cast needs 32-bit pixels, which rows() ensures by converting first. constScanLine() avoids
// the deep copy that scanLine() could cause on a shared image.
const QRgb* storedRow(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// Copies the part of a sprite that falls into the band. A turned sprite is read from
// its stored image directly: clockwise, the stored (x, y) lies at (height - 1 - y, x);
// counter-clockwise at (y, width - 1 - x).
void copyIntoBand(const QImage& stored, const QRect& area, bool rotated, int direction, int bandTop, QImage& band)
{
    // Everything here is in sheet coordinates. A sprite 20 rows high at y = 90 meets a band of 32
    // rows from 96 in rows 96 to 109, so copying starts at sprite row 6.
    const QRect target = area.intersected(QRect(0, bandTop, band.width(), band.height()));
    if (target.isEmpty())
        return;
    for (int y = target.top(); y <= target.bottom(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(band.scanLine(y - bandTop)) + target.left();
        const int rowInSprite = y - area.top();
        const int firstColumn = target.left() - area.left();
        if (!rotated) {
            std::memcpy(to, storedRow(stored, rowInSprite) + firstColumn, size_t(target.width()) * sizeof(QRgb));
            continue;
        }
        for (int i = 0; i < target.width(); ++i) {
            const int column = firstColumn + i;
            // Direction 1 is counter-clockwise. For a stored image 4 wide and 2 high, the top left
            // pixel as it lies comes from stored (3, 0) with direction 1, and from (0, 1)
            // otherwise.
            to[i] = direction == 1 ? storedRow(stored, column)[stored.width() - 1 - rowInSprite]
                                   : storedRow(stored, stored.height() - 1 - column)[rowInSprite];
        }
    }
}

} // namespace

SheetComposer::SheetComposer(const PackedTexture& texture, QRgb background)
    : m_size(texture.size())
    , m_background(background)
{
    const QList<PackedSprite> sprites = texture.sprites();
    for (const PackedSprite& sprite : sprites) {
        if (!sprite.hasPosition() || sprite.cachedImage().isNull())
            continue;
        const QSize stored = sprite.cachedImage().size();
        // A turned sprite covers its stored size with the sides swapped: 30 x 10 takes up 10 x 30
        // in the sheet.
        const QSize lying = sprite.isRotated() ? stored.transposed() : stored;
        m_placements.append(Placement{QRect(sprite.position(), lying), sprite});
    }
}

QImage SheetComposer::rows(int top, int count) const
{
    QImage band(m_size.width(), count, QImage::Format_ARGB32);
    if (band.isNull())
        return band;
    band.fill(m_background);
    const QRect bandArea(0, top, m_size.width(), count);
    for (const Placement& placement : m_placements) {
        // Tested before the image is fetched, so sprites outside the band cost no format
        // conversion.
        if (!placement.area.intersects(bandArea))
            continue;
        QImage stored = placement.sprite.cachedImage().image();
        if (stored.format() != QImage::Format_ARGB32)
            stored = stored.convertToFormat(QImage::Format_ARGB32);
        copyIntoBand(stored, placement.area, placement.sprite.isRotated(), placement.sprite.rotationDirection(), top, band);
    }
    return band;
}
