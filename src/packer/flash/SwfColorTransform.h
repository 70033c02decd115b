#pragma once

#include <QColor>
#include <QImage>

// A colour transform of the display list: each channel becomes
// channel * multiply / 256 + add, clamped to 0..255. Channels in the order red, green,
// blue, alpha.
struct SwfColorTransform
{
    int multiply[4] = {256, 256, 256, 256};
    int add[4] = {0, 0, 0, 0};

    bool isIdentity() const;
    // This transform applied after inner: the transform of a child inside this parent.
    SwfColorTransform after(const SwfColorTransform& inner) const;
    QColor apply(const QColor& color) const;
    // A copy of the image with the transform applied, in premultiplied ARGB.
    QImage apply(const QImage& image) const;
};
