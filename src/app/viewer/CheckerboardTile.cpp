/*
 * Paints the small tile that a textured brush repeats as the grid behind transparent images. The
 * preference colours are read anew on each call, so a changed preference shows in the next tile
 * made.
 */
#include "CheckerboardTile.h"

#include "settings/core/GlobalSettings.h"

#include <QPainter>

namespace {

const int TileSize = 16;

} // namespace

QImage CheckerboardTile::create(QRgb firstColor, QRgb secondColor)
{
    const int half = TileSize / 2;
    // A new QImage starts with undefined pixels, so the four squares together have to cover it
    // fully.
    QImage tile(TileSize, TileSize, QImage::Format_RGB32);
    QPainter painter(&tile);
    painter.fillRect(0, 0, half, half, QColor(firstColor));
    painter.fillRect(half, half, half, half, QColor(firstColor));
    painter.fillRect(half, 0, half, half, QColor(secondColor));
    painter.fillRect(0, half, half, half, QColor(secondColor));
    return tile;
}

QImage CheckerboardTile::fromPreferences()
{
    return create(firstGridColor(), secondGridColor());
}

QRgb CheckerboardTile::firstGridColor()
{
    return GlobalSettings().gridColor1();
}

QRgb CheckerboardTile::secondGridColor()
{
    return GlobalSettings().gridColor2();
}
