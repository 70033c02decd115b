#pragma once

#include "QuantFormat.h"

#include <QBitArray>
#include <QImage>

#include <vector>

// Gives every fully transparent pixel the mean colour of its coloured neighbours,
// wave by wave outward from the visible pixels, so that texture filtering does not
// mix a foreign colour into the sprites' edges. Filled pixels keep the alpha that the
// output format gives to alpha 0.
class AlphaBleeder
{
public:
    AlphaBleeder(const QImage& image, int quantFormat);

    QImage run();

private:
    void seed();
    bool hasVisibleNeighbour(int x, int y) const;
    QRgb averageColour(int x, int y) const;
    void enqueueNeighbours(int x, int y);
    void enqueue(int index);
    QRgb& at(int x, int y) { return pixels[size_t(y) * stride + size_t(x)]; }
    QRgb at(int x, int y) const { return pixels[size_t(y) * stride + size_t(x)]; }
    QuantTables fillTables() const;

    QImage image;
    QRgb* pixels = nullptr;
    size_t stride = 0;
    int width = 0;
    int height = 0;
    int quantFormat = 0;
    std::vector<int> queue; // each pixel enters at most once
    size_t written = 0;
    QBitArray coloured;
    QBitArray queued;
};

// Bleeds an exported texture with the levels of quantFormat (see toQuantFormat).
QImage bleedAlpha(QImage image, int quantFormat);
