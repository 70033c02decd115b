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

// A filtered row's cost: every non-zero byte counts NonZeroWeight and its magnitude (the
// byte read as a signed value). Deflate packs runs of zeros into next to nothing, so the
// row with fewer non-zero bytes usually compresses better, even where its other
// bytes are larger; the magnitudes only decide between rows with about as many.
constexpr quint64 NonZeroWeight = 512;

// The two parts of a row's cost, counted apart in 32 bits: one 64-bit sum would halve
// the bytes the loops take at a time.
struct Tally
{
    unsigned magnitudes = 0;
    unsigned nonZero = 0;

    quint64 cost() const { return magnitudes + NonZeroWeight * nonZero; }
};

inline void count(unsigned& magnitudes, unsigned& nonZero, int difference)
{
    magnitudes += magnitude(difference);
    nonZero += uchar(difference) != 0;
}

// The tallies of the bytes after the first pixel, where every neighbour exists.
Tally tallyNone(const uchar* x, int n)
{
    unsigned magnitudes = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
        count(magnitudes, nonZero, x[i]);
    return {magnitudes, nonZero};
}

Tally tallySub(const uchar* x, int n)
{
    unsigned magnitudes = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
        count(magnitudes, nonZero, x[i] - x[i - BytesPerPixel]);
    return {magnitudes, nonZero};
}

Tally tallyUp(const uchar* x, const uchar* b, int n)
{
    unsigned magnitudes = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
        count(magnitudes, nonZero, x[i] - b[i]);
    return {magnitudes, nonZero};
}

Tally tallyAverage(const uchar* x, const uchar* b, int n)
{
    unsigned magnitudes = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
        count(magnitudes, nonZero, x[i] - ((x[i - BytesPerPixel] + b[i]) >> 1));
    return {magnitudes, nonZero};
}

Tally tallyPaeth(const uchar* x, const uchar* b, int n)
{
    unsigned magnitudes = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
        count(magnitudes, nonZero, x[i] - paethPredictor(x[i - BytesPerPixel], b[i], b[i - BytesPerPixel]));
    return {magnitudes, nonZero};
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
    const uchar* x = row + head;
    const uchar* b = above + head;
    const int n = rowLength - head;
    Tally tally;
    switch (type) {
    case None:
        tally = tallyNone(x, n);
        break;
    case Sub:
        tally = tallySub(x, n);
        break;
    case Up:
        tally = tallyUp(x, b, n);
        break;
    case Average:
        tally = tallyAverage(x, b, n);
        break;
    case Paeth:
        tally = tallyPaeth(x, b, n);
        break;
    }
    for (int i = 0; i < head; ++i)
        count(tally.magnitudes, tally.nonZero, row[i] - firstPixelPrediction(type, above[i]));
    return tally.cost();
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
