#pragma once

#include <QImage>

// Rotations by 90 degrees that keep the input's format. A null input gives a null
// image; Error 53 "Out of memory" when the output cannot be allocated.
QImage rotateImageClockwise(const QImage& image);
QImage rotateImageCounterClockwise(const QImage& image);
