#pragma once

#include <QImage>

// Fixed-factor magnifiers for pixel art. Pixels are compared by their whole 32-bit
// value; missing neighbours at the border repeat the border pixel. Each returns an
// image in the input's format (a null image for a null input).
QImage scale2x(const QImage& image);
QImage scale3x(const QImage& image);
QImage scale4x(const QImage& image); // scale2x twice
QImage eagle2x(const QImage& image);

// hq2x on colour and alpha separately: the alpha channel is magnified as a grey picture.
QImage hq2xWithAlpha(const QImage& image);
// hq2x of the colours, transparent pixels taken as black; every result pixel opaque.
QImage hq2xColor(const QImage& image);
// Opaque grey whose level is the pixel's alpha.
QImage alphaToGray(const QImage& image);
