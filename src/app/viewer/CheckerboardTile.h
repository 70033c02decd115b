#pragma once

#include <QImage>
#include <QRgb>

// The 16 x 16 tile behind images with transparent areas: four 8 x 8 squares, the first
// colour at the top left and bottom right, the second at the top right and bottom left.
class CheckerboardTile
{
public:
    static QImage create(QRgb firstColor, QRgb secondColor);
    // The tile in the grid colours of the preferences ("gridColor1", "gridColor2").
    static QImage fromPreferences();

    static QRgb firstGridColor();
    static QRgb secondGridColor();
};
