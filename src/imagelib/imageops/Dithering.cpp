/*
 * Quantises an image in a float working copy and passes each pixel's error on to pixels not yet
 * visited. ditherImage walks the pixels, quantizeWithError delivers the output and its error, and
 * GFloatImage::spreadError applies one share per kernel tap. The taps point only rightwards in the
 * same row or to rows below, so the tables and the scan order must change together.
 */
#include "Dithering.h"

#include "GFloatImage.h"
#include "QuantFormat.h"
#include "ScanLines.h"

namespace {

struct KernelTap
{
    int dx;
    int dy;
    float weight;
};

struct Kernel
{
    const KernelTap* taps;
    int tapCount;
    float divisor;
};

// The weights add up to the divisor 16, so the whole error is passed on, except at the image's
// edges.
const KernelTap floydSteinbergTaps[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
// Passes on only six eighths of the error.
const KernelTap atkinsonTaps[] = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};

Kernel kernelFor(int kernel)
{
    if (kernel == DitherAtkinson || kernel == DitherAtkinsonAlpha)
        return {atkinsonTaps, 6, 8.0f};
    // The tap count must match the table's length; any kernel number that is not Atkinson ends up
    // here.
    return {floydSteinbergTaps, 4, 16.0f};
}

// Quantises one working pixel and returns the output pixel; error receives output - input.
QRgb quantizeWithError(const float* pixel, int quantFormat, bool diffuseAlpha, bool premultiply, float error[4])
{
    QRgb output;
    if (premultiply) {
        // Alpha is quantised first, so the colours are scaled by the reduced alpha instead of the
        // working one.
        const float alpha = float(qAlpha(quantizeFloatPixel(pixel, quantFormat)));
        const float premultiplied[4] = {pixel[0] * alpha / 255.0f, pixel[1] * alpha / 255.0f,
                                        pixel[2] * alpha / 255.0f, alpha};
        output = quantizeFloatPixel(premultiplied, quantFormat);
        error[0] = float(qRed(output)) - premultiplied[0];
        error[1] = float(qGreen(output)) - premultiplied[1];
        error[2] = float(qBlue(output)) - premultiplied[2];
    } else {
        output = quantizeFloatPixel(pixel, quantFormat);
        // Alpha 51 passes on a fifth of the colour error, alpha 0 none.
        const float coverage = float(clampRound(pixel[3])) / 255.0f; // transparent pixels spread no colour
        error[0] = (float(qRed(output)) - pixel[0]) * coverage;
        error[1] = (float(qGreen(output)) - pixel[1]) * coverage;
        error[2] = (float(qBlue(output)) - pixel[2]) * coverage;
    }
    // A zero here leaves the alpha of later pixels untouched.
    error[3] = diffuseAlpha ? float(qAlpha(output)) - pixel[3] : 0.0f;
    return output;
}

} // namespace

QImage ditherImage(int kernel, const QImage& image, int quantFormat, bool diffuseAlpha, bool premultiply)
{
    if (image.isNull())
        return QImage();
    QImage result(image.size(), QImage::Format_ARGB32);
    // Loaded without premultiplication, because quantizeWithError scales the colours itself when
    // asked.
    GFloatImage work(image, false);
    const Kernel taps = kernelFor(kernel);
    for (int y = 0; y < work.height(); ++y) {
        QRgb* out = ScanLines::row(result, y);
        for (int x = 0; x < work.width(); ++x) {
            float error[4];
            out[x] = quantizeWithError(work.pixel(x, y), quantFormat, diffuseAlpha, premultiply, error);
            for (int tap = 0; tap < taps.tapCount; ++tap) {
                const KernelTap& t = taps.taps[tap];
                work.spreadError(x + t.dx, y + t.dy, t.weight, taps.divisor, error);
            }
        }
    }
    return result;
}
