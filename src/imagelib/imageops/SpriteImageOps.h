#pragma once

#include <QImage>
#include <QPoint>

// Where padImage places the input inside the padded image.
enum PadAlignment {
    PadCenter = 0,
    PadTopLeft = 1,
    PadTopRight = 2,
    PadBottomLeft = 3,
    PadBottomRight = 4
};

// The per-sprite operations of the packing pipeline. Each reads its input and returns a
// new 32-bit ARGB image (unless noted), so they run concurrently on different sprites.
// Pixels are copied exactly: semi-transparent values are never blended.

// The background found from the corners, connected to the edges, made transparent.
QImage applyHeuristicMask(const QImage& image);
// Grows the image by n on every side, repeating the edge pixels; n = 0 returns the input.
QImage extrudeImage(const QImage& image, int n);
// The part of the image holding pixels with alpha >= threshold, widened by extrude,
// kept to the parity of the input size and aligned to the divisors; offset receives
// its top-left corner in the input. Without any such pixel: a transparent 1 x 1 image.
QImage findTrimRect(const QImage& image, int threshold, int extrude, int divisorX, int divisorY, QPoint& offset);
// Sides rounded up to multiples of the divisors; the input unchanged when they already are.
QImage padImage(const QImage& image, int divisorX, int divisorY, int alignment);
// A transparent border of n around the input; n = 0 returns the input.
QImage expandImage(const QImage& image, int n);
// The sprite drawn over a translucent red box with an opaque red outline (shape debugging).
QImage outlineImage(const QImage& image);
// A quick pre-test for duplicates: 100 pixels along a wrapping diagonal; 0 only for an empty image.
quint32 imageHash(const QImage& image);
