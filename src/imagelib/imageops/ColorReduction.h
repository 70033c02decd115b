#pragma once

#include "settings/model/SettingsBase.h"

#include <QColor>
#include <QImage>

// Reduces a processed sprite to the levels that format can hold, by ditherType, and
// premultiplies when asked. Formats without alpha are flattened onto the opaque
// background colour first. The result stays a 32-bit ARGB image.
QImage reduceImage(const QImage& image, SettingsBase::OutputFormat format, const QColor& backgroundColor,
                   SettingsBase::DitherType ditherType, bool premultiplyAlpha);

QImage reduceColorsNearest(const QImage& image, int quantFormat, bool premultiply);
QImage reduceColorsLinear(const QImage& image, int quantFormat, bool premultiply);
QImage premultiplyImage(const QImage& image);
// Opaque grey with the input's alpha as its level.
QImage alphaImage(const QImage& image);
// Grey of the mean of red, green and blue, keeping the alpha.
QImage intensityImage(const QImage& image);
