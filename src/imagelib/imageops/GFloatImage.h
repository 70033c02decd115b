#pragma once

#include <QImage>

#include <vector>

// Four floats per pixel (red, green, blue, alpha; nominally 0 to 255), rows from the
// top: the working buffer of error diffusion. Values may leave 0 to 255 while errors
// are spread; they are clamped when read for quantisation.
class GFloatImage
{
public:
    // With premultiplied, red, green and blue are multiplied by alpha / 255.
    GFloatImage(const QImage& image, bool premultiplied);

    int width() const { return w; }
    int height() const { return h; }
    float* pixel(int x, int y) { return values.data() + (size_t(y) * size_t(w) + size_t(x)) * 4; }

    // Moves the pixel at (x, y) against error * weight / divisor; outside the image nothing happens.
    void spreadError(int x, int y, float weight, float divisor, const float error[4]);

private:
    int w = 0;
    int h = 0;
    std::vector<float> values;
};
