#pragma once

#include <QImage>

enum DitherKernel {
    DitherFloydSteinberg = 0,
    DitherFloydSteinbergAlpha = 1,
    DitherAtkinson = 2,
    DitherAtkinsonAlpha = 3
};

// Error diffusion into the levels of quantFormat (0 to 6), rows top to bottom, each
// row left to right. Colour errors are weighted by the pixel's alpha unless premultiply
// is set, in which case the output holds premultiplied colours. diffuseAlpha spreads
// the alpha error as well.
QImage ditherImage(int kernel, const QImage& image, int quantFormat, bool diffuseAlpha, bool premultiply);
