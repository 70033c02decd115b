/*
 * Prepares single sprites for packing: background masking, trimming, borders, padding, a debug
 * outline and a hash. The functions share no state and leave their input as it is, so they can be
 * called in any order. Those that touch raw rows bring the image to 32 bits per pixel first or
 * check its depth. A result may share its pixels with the input, as when there is nothing to do or
 * a trim rectangle lies inside the source.
 */
#include "SpriteImageOps.h"

#include "ScanLines.h"

#include <QPainter>

#include <algorithm>

namespace {

// The input copied at (dx, dy) into a transparent width x height image; parts that
// fall outside are cut off.
QImage placedOnTransparent(const QImage& image, int width, int height, int dx, int dy)
{
    // The rectangle is in source coordinates, hence the signs: moving the image right by 2 means
    // starting the copy at column -2. QImage::copy fills the area outside the source with
    // transparent pixels.
    return ScanLines::argb32(image).copy(-dx, -dy, width, height);
}

int roundUpToMultiple(int value, int divisor)
{
    // 13 with divisor 4 leaves 1 and gives 13 - 1 + 4 = 16. The divisor must not be 0.
    const int remainder = value % divisor;
    return remainder == 0 ? value : value - remainder + divisor;
}

// Both ends are inclusive, and a left of -1 means that no visible pixel was found.
struct VisibleBounds
{
    int left = -1, right = -1, top = -1, bottom = -1;
    bool found() const { return left >= 0; }
};

// Expects 32-bit ARGB rows. The limit is kept in 64 bits so that a threshold above 255 matches no
// pixel instead of wrapping round; at 0 or below every pixel counts as visible.
VisibleBounds visibleBounds(const QImage& image, int threshold)
{
    VisibleBounds bounds;
    // Visible means alpha >= threshold, that is the whole value >= threshold << 24.
    const quint64 minimum = quint64(std::max(threshold, 0)) << 24;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* line = ScanLines::constRow(image, y);
        int first = 0;
        while (first < width && line[first] < minimum)
            ++first;
        if (first == width)
            continue;
        // No lower bound is needed, as this scan stops at the latest at the pixel found from the
        // left.
        int last = width - 1;
        while (line[last] < minimum)
            --last;
        // Rows are visited downwards, so the first hit fixes top and each later hit moves bottom.
        if (!bounds.found()) {
            bounds = {first, last, y, y};
        } else {
            bounds.left = std::min(bounds.left, first);
            bounds.right = std::max(bounds.right, last);
            bounds.bottom = y;
        }
    }
    return bounds;
}

// Keeps (end - start + 1) - size even, growing towards the start while it can.
void matchParity(int& start, int& end, int size)
{
    // An even difference puts the centre of the range a whole number of pixels from the centre of
    // the full side. With size 10, the range 2 to 6 has length 5 and becomes 1 to 6.
    if (((end - start + 1) - size) % 2 == 0)
        return;
    // An odd difference means a range inside the image is shorter than size, so if it starts at 0
    // there is still room at the end.
    if (start > 0)
        --start;
    else
        ++end;
}

} // namespace

QImage applyHeuristicMask(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage result = image.copy();
    // Converted to one byte per pixel so that the mask can be indexed by x instead of unpacking
    // bits.
    const QImage mask = image.createHeuristicMask(true).convertToFormat(QImage::Format_Indexed8);
    const bool direct = result.depth() == 32;
    for (int y = 0; y < result.height(); ++y) {
        const uchar* maskLine = mask.constScanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            if (maskLine[x] != 0)
                continue;
            if (direct)
                ScanLines::row(result, y)[x] = 0;
            else
                result.setPixel(x, y, 0);
        }
    }
    return result;
}

QImage extrudeImage(const QImage& image, int n)
{
    if (n <= 0 || image.isNull())
        return image;
    const QImage source = ScanLines::argb32(image);
    const int w = source.width(), h = source.height();
    QImage result(w + 2 * n, h + 2 * n, QImage::Format_ARGB32);
    // Fills the middle rows, each already widened to the left and right. With n = 2, a row P Q R
    // becomes P P P Q R R R.
    for (int y = 0; y < h; ++y) {
        const QRgb* in = ScanLines::constRow(source, y);
        QRgb* out = ScanLines::row(result, y + n);
        std::fill(out, out + n, in[0]);
        std::copy(in, in + w, out + n);
        std::fill(out + n + w, out + w + 2 * n, in[w - 1]);
    }
    // Must follow the loop above: the first and last widened rows are copied whole, which also
    // fills the corners.
    const size_t rowBytes = size_t(result.width()) * sizeof(QRgb);
    for (int i = 0; i < n; ++i) {
        memcpy(result.scanLine(i), result.constScanLine(n), rowBytes);
        memcpy(result.scanLine(n + h + i), result.constScanLine(n + h - 1), rowBytes);
    }
    return result;
}

// The steps build on each other: find the visible bounds, widen them, fix the parity, then align
// to the divisors. Both divisors must be non-zero.
QImage findTrimRect(const QImage& image, int threshold, int extrude, int divisorX, int divisorY, QPoint& offset)
{
    offset = QPoint(0, 0);
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return QImage();
    const QImage source = ScanLines::argb32(image);
    VisibleBounds b = visibleBounds(source, threshold);
    if (!b.found()) {
        QImage empty(1, 1, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    // Each side moves by the full extrude or not at all, so the bounds stay inside the image. With
    // extrude 2, a left of 5 becomes 3 and a left of 1 stays.
    if (b.left > extrude)
        b.left -= extrude;
    if (b.right < w - extrude)
        b.right += extrude;
    if (b.top > extrude)
        b.top -= extrude;
    if (b.bottom < h - extrude)
        b.bottom += extrude;
    matchParity(b.left, b.right, w);
    matchParity(b.top, b.bottom, h);
    // The start is rounded down and the exclusive end up, so no visible pixel is lost: columns 5
    // to 9 with divisor 4 become 4 to 11.
    const int left = b.left - b.left % divisorX;
    const int top = b.top - b.top % divisorY;
    const int endX = roundUpToMultiple(b.right + 1, divisorX);
    const int endY = roundUpToMultiple(b.bottom + 1, divisorY);
    offset = QPoint(left, top);
    const QRect kept(left, top, endX - left, endY - top);
    // Rounding up can pass the right or bottom edge, as with width 10 and divisor 4. A view points
    // straight into the source's pixels and cannot cover such a rectangle.
    if (!source.rect().contains(kept))
        return source.copy(kept); // the parts outside come out transparent
    return ScanLines::view(source, kept);
}

QImage padImage(const QImage& image, int divisorX, int divisorY, int alignment)
{
    const int w = image.width(), h = image.height();
    const int paddedW = roundUpToMultiple(w, divisorX), paddedH = roundUpToMultiple(h, divisorY);
    if (paddedW == w && paddedH == h)
        return image;
    // When centring an odd spare amount, the extra pixel goes right or below: 13 padded to 16 gets
    // 1 column on the left and 2 on the right.
    const int spareX = paddedW - w, spareY = paddedH - h;
    switch (alignment) {
    case PadCenter:
        return placedOnTransparent(image, paddedW, paddedH, spareX / 2, spareY / 2);
    case PadTopLeft:
        return placedOnTransparent(image, paddedW, paddedH, 0, 0);
    case PadTopRight:
        return placedOnTransparent(image, paddedW, paddedH, spareX, 0);
    case PadBottomLeft:
        return placedOnTransparent(image, paddedW, paddedH, 0, spareY);
    case PadBottomRight:
        return placedOnTransparent(image, paddedW, paddedH, spareX, spareY);
    // An unknown alignment still gives the padded size, but without the sprite.
    default: {
        QImage empty(paddedW, paddedH, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    }
}

QImage expandImage(const QImage& image, int n)
{
    if (n == 0 || image.isNull())
        return image;
    return placedOnTransparent(image, image.width() + 2 * n, image.height() + 2 * n, n, n);
}

QImage outlineImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage result(image.size(), QImage::Format_ARGB32);
    result.fill(QColor(255, 0, 0, 128));
    QPainter painter(&result);
    painter.setPen(QColor(255, 0, 0, 255));
    // A one pixel wide pen draws the right and bottom lines at x + width and y + height, so 1 is
    // subtracted to keep them inside the image.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    // Drawn last, so opaque sprite pixels cover the box and its outline.
    painter.drawImage(0, 0, image);
    return result;
}

quint32 imageHash(const QImage& image)
{
    if (image.width() == 0 || image.height() == 0)
        return 0;
    // Rotates by 4 bits before mixing in each pixel, which makes the order count. The coordinates
    // wrap separately: in a 3 x 5 image, step 7 reads (1, 2). Different images can share a hash.
    quint32 hash = 0;
    for (int i = 0; i < 100; ++i)
        hash = ((hash << 4) | (hash >> 28)) ^ image.pixel(i % image.width(), i % image.height());
    // 0 is reserved for empty images.
    return hash == 0 ? 1 : hash;
}
