/*
 * Unpacks an image into one flat float array and lets error diffusion adjust single pixels in it.
 */
#include "GFloatImage.h"

#include "ScanLines.h"

GFloatImage::GFloatImage(const QImage& image, bool premultiplied)
    : w(image.width())
    , h(image.height())
    , values(size_t(w) * size_t(h) * 4)
{
    const QImage source = ScanLines::argb32(image);
    float* out = values.data();
    for (int y = 0; y < h; ++y) {
        const QRgb* in = ScanLines::constRow(source, y);
        // out runs on across rows without padding, the layout that pixel() computes its offsets
        // from.
        for (int x = 0; x < w; ++x, out += 4) {
            const float factor = premultiplied ? float(qAlpha(in[x])) / 255.0f : 1.0f;
            out[0] = float(qRed(in[x])) * factor;
            out[1] = float(qGreen(in[x])) * factor;
            out[2] = float(qBlue(in[x])) * factor;
            out[3] = float(qAlpha(in[x]));
        }
    }
}

void GFloatImage::spreadError(int x, int y, float weight, float divisor, const float error[4])
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    float* target = pixel(x, y);
    // The error is output minus input, hence the subtraction: 8 too bright with weight 7 of 16
    // lowers the target by 3.5.
    for (int channel = 0; channel < 4; ++channel)
        target[channel] -= error[channel] * weight / divisor;
}
