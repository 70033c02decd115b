#pragma once

#include "settings/model/ScaleMode.h"

#include <QImage>

// Scales a sprite by factor (Smooth, Fast) or magnifies it by the mode's fixed factor
// (the pixel-art modes, which ignore factor). Returns a 32-bit ARGB image, except that
// factor 1.0 with Smooth or Fast returns the input as it is. Throws Error 42 when the
// result would exceed 8192 x 8192 pixels; an unknown mode gives a null image.
QImage scaleImage(const QImage& image, double factor, ScaleMode mode);
