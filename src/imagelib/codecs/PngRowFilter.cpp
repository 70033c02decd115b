#include "PngRowFilter.h"

#include <cstdlib>
#include <cstring>

// The loops below are written without branches on the byte index (the first pixel is
// handled apart), so that the compiler can vectorise them: this file is built with -O3.

namespace {

constexpr int BytesPerPixel = 4;

inline unsigned magnitude(int difference)
{
    const auto value = static_cast<signed char>(difference);
    return unsigned(value < 0 ? -value : value);
}

inline int paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// The sums of the bytes after the first pixel, where every neighbour exists.
unsigned sumNone(const uchar* x, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += magnitude(x[i]);
    return sum;
}

unsigned sumSub(const uchar* x, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += magnitude(x[i] - x[i - BytesPerPixel]);
    return sum;
}

unsigned sumUp(const uchar* x, const uchar* b, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += magnitude(x[i] - b[i]);
    return sum;
}

unsigned sumAverage(const uchar* x, const uchar* b, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += magnitude(x[i] - ((x[i - BytesPerPixel] + b[i]) >> 1));
    return sum;
}

unsigned sumPaeth(const uchar* x, const uchar* b, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += magnitude(x[i] - paethPredictor(x[i - BytesPerPixel], b[i], b[i - BytesPerPixel]));
    return sum;
}

// The prediction for one of the first pixel's bytes, whose left neighbours are zero.
int firstPixelPrediction(PngRowFilter::Type type, int b)
{
    switch (type) {
    case PngRowFilter::Up:
    case PngRowFilter::Paeth:
        return b;
    case PngRowFilter::Average:
        return b >> 1;
    default:
        return 0;
    }
}

} // namespace

quint64 PngRowFilter::costOf(Type type, const uchar* row, const uchar* above, int rowLength)
{
    const int head = qMin(BytesPerPixel, rowLength);
    quint64 sum = 0;
    for (int i = 0; i < head; ++i)
        sum += magnitude(row[i] - firstPixelPrediction(type, above[i]));
    const uchar* x = row + head;
    const uchar* b = above + head;
    const int n = rowLength - head;
    switch (type) {
    case None:
        return sum + sumNone(x, n);
    case Sub:
        return sum + sumSub(x, n);
    case Up:
        return sum + sumUp(x, b, n);
    case Average:
        return sum + sumAverage(x, b, n);
    case Paeth:
        return sum + sumPaeth(x, b, n);
    }
    return sum;
}

void PngRowFilter::apply(Type type, const uchar* row, const uchar* above, int rowLength, uchar* out)
{
    const int head = qMin(BytesPerPixel, rowLength);
    for (int i = 0; i < head; ++i)
        out[i] = uchar(row[i] - firstPixelPrediction(type, above[i]));
    constexpr int bpp = BytesPerPixel;
    switch (type) {
    case None:
        std::memcpy(out + head, row + head, size_t(rowLength - head));
        break;
    case Sub:
        for (int i = head; i < rowLength; ++i)
            out[i] = uchar(row[i] - row[i - bpp]);
        break;
    case Up:
        for (int i = head; i < rowLength; ++i)
            out[i] = uchar(row[i] - above[i]);
        break;
    case Average:
        for (int i = head; i < rowLength; ++i)
            out[i] = uchar(row[i] - ((row[i - bpp] + above[i]) >> 1));
        break;
    case Paeth:
        for (int i = head; i < rowLength; ++i)
            out[i] = uchar(row[i] - paethPredictor(row[i - bpp], above[i], above[i - bpp]));
        break;
    }
}

void PngRowFilter::filterRow(const uchar* row, const uchar* above, int rowLength, uchar* out)
{
    Type best = None;
    quint64 bestCost = costOf(None, row, above, rowLength);
    for (Type type : {Sub, Up, Average, Paeth}) {
        const quint64 cost = costOf(type, row, above, rowLength);
        if (cost < bestCost) {
            bestCost = cost;
            best = type;
        }
    }
    out[0] = uchar(best);
    apply(best, row, above, rowLength, out + 1);
}
