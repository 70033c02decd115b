/*
 * Paints four square ARGB32 test pictures in memory, each with a different mix of edges,
 * gradients, noise and transparency. sampleSheets() calls one generator per picture and pairs the
 * image with its label. The generators share no state: those that use random numbers seed their
 * own source with a constant, so repeated calls in a program draw the same values. Two start from
 * a cleared transparent canvas and paint over it, while the other two compute every pixel. Drawing
 * the text needs a QGuiApplication to exist, because Qt's fonts depend on it.
 */
#include "SampleSheets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace {

// A new QImage holds uninitialised memory, so it has to be cleared before a painter that leaves
// gaps draws on it.
QImage blank(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Hue covers 0 to 359, saturation 80 to 255 and value 90 to 255, which keeps greys and near-blacks
// out.
QColor randomColour(QRandomGenerator& random, int alpha = 255)
{
    return QColor::fromHsv(random.bounded(360), 80 + random.bounded(176), 90 + random.bounded(166), alpha);
}

QImage shadedSprites(int side)
{
    QImage image = blank(side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(7);
    const int cell = side / 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The box is inset 2 pixels on each side and the 2-pixel outline reaches 1 pixel
            // beyond it, so neighbours stay apart. For a side of 1024 the cell is 128 and the box
            // 124.
            const QRectF box(x * cell + 2, y * cell + 2, cell - 4, cell - 4);
            // Moving the centre a sixth of a cell up and left makes the shape look lit from that
            // corner.
            QRadialGradient gradient(box.center() - QPointF(cell / 6.0, cell / 6.0), cell / 1.6);
            const QColor colour = randomColour(random);
            gradient.setColorAt(0, colour.lighter(170));
            gradient.setColorAt(0.6, colour);
            gradient.setColorAt(1, colour.darker(250));
            painter.setBrush(gradient);
            painter.setPen(QPen(colour.darker(300), 2));
            if ((x + y) % 3 == 0)
                painter.drawEllipse(box);
            else if ((x + y) % 3 == 1)
                painter.drawRoundedRect(box.adjusted(4, 8, -4, -2), 6, 6);
            else {
                QPainterPath star;
                for (int i = 0; i < 10; ++i) {
                    // Ten points 36 degrees apart, starting straight up because y grows downwards.
                    // Even points lie at 0.48 of the box width and odd ones at 0.22, about 60 and
                    // 27 pixels for a box of 124, which gives five tips.
                    const double angle = i * M_PI / 5 - M_PI / 2;
                    const double radius = (i % 2 ? 0.22 : 0.48) * box.width();
                    const QPointF point = box.center() + QPointF(std::cos(angle), std::sin(angle)) * radius;
                    i ? star.lineTo(point) : star.moveTo(point);
                }
                star.closeSubpath();
                painter.drawPath(star);
            }
        }
    }
    return image;
}

// Blends a coarse grid of random colours bilinearly and adds fine grain to each pixel, so the
// picture has both slow drifts and detail that is hard to compress.
QImage paintedNoise(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    // Sixteen squares a side need 17 grid points, because each pixel also reads the point to its
    // right and below. With a side of 1024 the step is 64, and x = 1023 gives ix = 15, so ix + 1 =
    // 16 is the last valid index.
    std::vector<double> coarse(17 * 17 * 3);
    for (double& value : coarse)
        value = random.bounded(256);
    const double step = side / 16.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double fx = x / step, fy = y / step;
            const int ix = int(fx), iy = int(fy);
            const double tx = fx - ix, ty = fy - iy;
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int i, int j) { return coarse[(j * 17 + i) * 3 + c]; };
                const double value = (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty)
                    + (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
                // The grain adds -12 to 11 to a blend of 0 to 255, so the sum can leave the byte
                // range and must be clamped.
                rgb[c] = qBound(0, int(value + random.bounded(24) - 12), 255);
            }
            image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return image;
}

// Uses formulas alone, with no random source. u and v run from 0 to just under 1, so the scene
// scales with the side.
QImage photoLike(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double u = double(x) / side, v = double(y) / side;
            const double sky = 1 - v;
            // The horizon is 0.6 plus two waves of at most 0.12 together, so it stays between 0.48
            // and 0.72. The sun reaches down to 0.2 + 0.12 = 0.32 and is therefore never cut by
            // the hill.
            const double hill = 0.6 + 0.08 * std::sin(u * 9) + 0.04 * std::sin(u * 23 + 1);
            int r, g, b;
            if (v < hill) {
                r = int(90 + 120 * sky * sky);
                g = int(140 + 90 * sky);
                b = int(200 + 55 * sky);
                const double sun = std::hypot(u - 0.7, v - 0.2);
                if (sun < 0.12) {
                    r = 255;
                    g = int(230 + 25 * (1 - sun / 0.12));
                    b = int(150 + 80 * (1 - sun / 0.12));
                }
            } else {
                // The product of sine and cosine lies between -1 and 1, so shade stays between 0
                // and 1.
                const double shade = 0.5 + 0.5 * std::sin(u * 40 + v * 13) * std::cos(v * 31);
                r = int(40 + 50 * shade + 60 * (v - hill));
                g = int(100 + 80 * shade);
                b = int(30 + 30 * shade);
            }
            image.setPixel(x, y, qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255)));
        }
    }
    return image;
}

QImage textAndInterface(int side)
{
    QImage image = blank(side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRandomGenerator random(5);
    const int rows = 8;
    const int height = side / rows;
    for (int row = 0; row < rows; ++row) {
        const QRectF button(4, row * height + 4, side / 2 - 8, height - 8);
        QLinearGradient gradient(button.topLeft(), button.bottomLeft());
        const QColor colour = randomColour(random);
        gradient.setColorAt(0, colour.lighter(140));
        gradient.setColorAt(1, colour.darker(140));
        painter.setBrush(gradient);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRoundedRect(button, 10, 10);
        // The pen draws both outlines and text, so it is changed after the button's black border
        // and again for the score.
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // Qt needs a pixel size above 0, so the side must be at least 24. A side of 1024 gives
        // rows of 128 and a size of 42.
        font.setPixelSize(height / 3);
        painter.setFont(font);
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("Button %1").arg(row + 1));
        painter.setPen(randomColour(random));
        painter.drawText(QRectF(side / 2 + 4, row * height, side / 2 - 8, height), Qt::AlignVCenter,
                         QStringLiteral("Score 0%1 Level %2").arg(random.bounded(99999)).arg(row));
    }
    return image;
}

} // namespace

// A side that divides by 8 fills the grids exactly; 1020 would give cells of 127 and leave 4
// pixels empty at the right and bottom of the shaded sprites.
QList<SampleSheet> sampleSheets(int side)
{
    return {
        {QStringLiteral("shaded sprites"), shadedSprites(side)},
        {QStringLiteral("painted noise"), paintedNoise(side)},
        {QStringLiteral("photo-like"), photoLike(side)},
        {QStringLiteral("text and UI"), textAndInterface(side)},
    };
}
