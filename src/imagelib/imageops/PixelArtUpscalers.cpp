/*
 * Enlarges images by whole factors, working out each output pixel from a 3 x 3 source
 * neighbourhood. scale2x, scale3x and eagle2x pass a rule for one pixel's block to magnify, which
 * handles the conversion to ARGB32, the borders and the conversion back; scale4x chains scale2x.
 * The hq2x functions instead copy the pixels into plain 32-bit buffers for hq2x_32. hq2xWithAlpha
 * takes that path twice, for the colours and for the alpha turned to grey, and then joins the two
 * results.
 */
#include "PixelArtUpscalers.h"

#include "ScanLines.h"
#include "imagelib/imageops/hqx/hqx.h"

#include <algorithm>
#include <vector>

namespace {

// The 3 x 3 neighbourhood of E:  A B C / D E F / G H I.
struct Neighbours
{
    QRgb a, b, c, d, e, f, g, h, i;
};

// Calls visit(x, y, neighbours, outputRows) for every source pixel, handing it the
// `factor` output rows that the block of row y covers.
template<int factor, typename Visit>
QImage magnify(const QImage& image, Visit visit)
{
    if (image.isNull())
        return QImage();
    const QImage source = ScanLines::argb32(image);
    const int w = source.width(), h = source.height();
    QImage result(w * factor, h * factor, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // In an image one row high, up, mid and down are the same line, so b equals h and the
        // scale2x and scale3x rules just repeat the pixel.
        const QRgb* up = ScanLines::constRow(source, std::max(y - 1, 0));
        const QRgb* mid = ScanLines::constRow(source, y);
        const QRgb* down = ScanLines::constRow(source, std::min(y + 1, h - 1));
        QRgb* out[factor];
        // Several row pointers can be held at once because result is not shared here, so scanLine
        // does not detach it and move the pixels.
        for (int k = 0; k < factor; ++k)
            out[k] = ScanLines::row(result, y * factor + k);
        for (int x = 0; x < w; ++x) {
            const int l = std::max(x - 1, 0), r = std::min(x + 1, w - 1);
            const Neighbours n{up[l], up[x], up[r], mid[l], mid[x], mid[r], down[l], down[x], down[r]};
            // The visitor receives the output column, not the source column.
            visit(x * factor, n, out);
        }
    }
    return ScanLines::inFormatOf(result, image);
}

} // namespace

QImage scale2x(const QImage& image)
{
    return magnify<2>(image, [](int x, const Neighbours& n, QRgb** out) {
        // With b and d red and e, f and h white, edge holds and d equals b, so the top left
        // sub-pixel turns red while the other three stay white.
        const bool edge = n.b != n.h && n.d != n.f;
        out[0][x] = edge && n.d == n.b ? n.d : n.e;
        out[0][x + 1] = edge && n.b == n.f ? n.f : n.e;
        out[1][x] = edge && n.d == n.h ? n.d : n.e;
        out[1][x + 1] = edge && n.h == n.f ? n.f : n.e;
    });
}

QImage scale3x(const QImage& image)
{
    return magnify<3>(image, [](int x, const Neighbours& n, QRgb** out) {
        const QRgb e = n.e;
        // The opposite of the edge test in scale2x: without a difference along both axes the whole
        // block keeps the colour of e.
        if (n.b == n.h || n.d == n.f) {
            for (int k = 0; k < 3; ++k)
                std::fill(out[k] + x, out[k] + x + 3, e);
            return;
        }
        out[0][x] = n.d == n.b ? n.d : e;
        // A middle cell lies between two corner cells. It takes the neighbour's colour when one of
        // these corners matches and e differs from the diagonal pixel beyond the other one.
        out[0][x + 1] = (n.d == n.b && e != n.c) || (n.b == n.f && e != n.a) ? n.b : e;
        out[0][x + 2] = n.b == n.f ? n.f : e;
        out[1][x] = (n.d == n.b && e != n.g) || (n.d == n.h && e != n.a) ? n.d : e;
        out[1][x + 1] = e;
        out[1][x + 2] = (n.b == n.f && e != n.i) || (n.h == n.f && e != n.c) ? n.f : e;
        out[2][x] = n.d == n.h ? n.d : e;
        out[2][x + 1] = (n.d == n.h && e != n.i) || (n.h == n.f && e != n.g) ? n.h : e;
        out[2][x + 2] = n.h == n.f ? n.f : e;
    });
}

QImage scale4x(const QImage& image)
{
    return scale2x(scale2x(image));
}

QImage eagle2x(const QImage& image)
{
    return magnify<2>(image, [](int x, const Neighbours& n, QRgb** out) {
        // A corner sub-pixel changes when the three source pixels around that corner are all
        // equal.
        out[0][x] = n.d == n.a && n.a == n.b ? n.a : n.e;
        out[0][x + 1] = n.b == n.c && n.c == n.f ? n.c : n.e;
        out[1][x] = n.d == n.g && n.g == n.h ? n.g : n.e;
        out[1][x + 1] = n.f == n.i && n.i == n.h ? n.i : n.e;
    });
}

QImage alphaToGray(const QImage& image)
{
    // The multiplication copies the alpha into red, green and blue: 128 gives 0xff808080. It is at
    // most 0xffffff, so nothing carries into the top byte.
    const QImage grey =
        ScanLines::mapPixels(image, [](QRgb pixel) { return 0xff000000u + QRgb(qAlpha(pixel)) * 0x010101u; });
    return ScanLines::inFormatOf(grey, image);
}

QImage hq2xColor(const QImage& image)
{
    if (image.isNull())
        return QImage();
    hqxInit();
    const QImage source = ScanLines::argb32(image);
    const int w = source.width(), h = source.height();
    std::vector<uint32_t> input(size_t(w) * size_t(h));
    std::vector<uint32_t> output(input.size() * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = ScanLines::constRow(source, y);
        // Colours hidden in fully transparent pixels would otherwise be blended into visible
        // neighbours. Partly transparent pixels keep their colour and lose just the alpha.
        for (int x = 0; x < w; ++x)
            input[size_t(y) * size_t(w) + size_t(x)] = qAlpha(line[x]) == 0 ? 0u : line[x] & 0x00ffffffu;
    }
    hq2x_32(input.data(), output.data(), w, h);
    QImage result(w * 2, h * 2, QImage::Format_ARGB32);
    for (int y = 0; y < h * 2; ++y) {
        const uint32_t* in = output.data() + size_t(y) * size_t(w) * 2;
        QRgb* out = ScanLines::row(result, y);
        // The top byte from hq2x_32 carries no alpha, so opacity is set here.
        for (int x = 0; x < w * 2; ++x)
            out[x] = 0xff000000u | (in[x] & 0x00ffffffu);
    }
    return ScanLines::inFormatOf(result, image);
}

QImage hq2xWithAlpha(const QImage& image)
{
    if (image.isNull())
        return QImage();
    hqxInit();
    // hq2xColor answers in the format of its input, so both results must be ARGB32 again before
    // their rows are read as QRgb.
    QImage colour = ScanLines::argb32(hq2xColor(image));
    const QImage alpha = ScanLines::argb32(hq2xColor(alphaToGray(image)));
    for (int y = 0; y < colour.height(); ++y) {
        QRgb* out = ScanLines::row(colour, y);
        const QRgb* grey = ScanLines::constRow(alpha, y);
        // alphaToGray stored the alpha equally in all three colour channels, so reading red is
        // enough.
        for (int x = 0; x < colour.width(); ++x)
            out[x] = (out[x] & 0x00ffffffu) | (QRgb(qRed(grey[x])) << 24);
    }
    return ScanLines::inFormatOf(colour, image);
}
