#include "PngRowFilter.h"

#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Sixteen bytes at a time with SSE2 where the processor has it (every x86-64 does);
// elsewhere the loops below are written without branches on the byte index (the first
// pixel is handled apart), so that the compiler can vectorise them: this file is built
// with -O3.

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

#ifdef __SSE2__

// The same tallies sixteen bytes at a time; the bytes past the last whole vector are
// counted one by one.
struct VectorTally
{
    __m128i magnitudes = _mm_setzero_si128();
    __m128i zeros = _mm_setzero_si128();

    void add(__m128i filtered)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i negative = _mm_cmpgt_epi8(zero, filtered);
        const __m128i magnitude = _mm_sub_epi8(_mm_xor_si128(filtered, negative), negative);
        magnitudes = _mm_add_epi64(magnitudes, _mm_sad_epu8(magnitude, zero));
        const __m128i isZero = _mm_and_si128(_mm_cmpeq_epi8(filtered, zero), _mm_set1_epi8(1));
        zeros = _mm_add_epi64(zeros, _mm_sad_epu8(isZero, zero));
    }

    static unsigned sum(__m128i halves)
    {
        return unsigned(_mm_cvtsi128_si32(halves)) + unsigned(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
    }

    Tally tally(int vectorBytes) const
    {
        return {sum(magnitudes), unsigned(vectorBytes) - sum(zeros)};
    }
};

inline __m128i load(const uchar* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Paeth's prediction for sixteen bytes: the neighbour (left a, above b, upper left c)
// nearest to a + b - c, computed in 16-bit lanes.
inline __m128i paethHalf(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const auto magnitude = [zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = magnitude(bc);
    const __m128i pb = magnitude(ac);
    const __m128i pc = magnitude(_mm_add_epi16(bc, ac));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i takeC = _mm_cmpgt_epi16(pb, pc);
    const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(takeC, b), _mm_and_si128(takeC, c));
    return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

inline __m128i paethPrediction(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = paethHalf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = paethHalf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high);
}

// The filtered bytes i .. i + 15 (i counted after the first pixel).
template<PngRowFilter::Type type>
inline __m128i filtered16(const uchar* x, const uchar* b, int i)
{
    const __m128i here = load(x + i);
    switch (type) {
    case PngRowFilter::Sub:
        return _mm_sub_epi8(here, load(x + i - BytesPerPixel));
    case PngRowFilter::Up:
        return _mm_sub_epi8(here, load(b + i));
    case PngRowFilter::Average: {
        const __m128i left = load(x + i - BytesPerPixel);
        const __m128i up = load(b + i);
        // pavgb rounds up; the format's average rounds down.
        const __m128i roundedUp = _mm_avg_epu8(left, up);
        const __m128i halfOdd = _mm_and_si128(_mm_xor_si128(left, up), _mm_set1_epi8(1));
        return _mm_sub_epi8(here, _mm_sub_epi8(roundedUp, halfOdd));
    }
    case PngRowFilter::Paeth:
        return _mm_sub_epi8(here, paethPrediction(load(x + i - BytesPerPixel), load(b + i), load(b + i - BytesPerPixel)));
    default:
        return here;
    }
}

template<PngRowFilter::Type type>
int vectorTally(const uchar* x, const uchar* b, int n, Tally& tally)
{
    VectorTally vectors;
    const int whole = n - n % 16;
    for (int i = 0; i < whole; i += 16)
        vectors.add(filtered16<type>(x, b, i));
    tally = vectors.tally(whole);
    return whole;
}

template<PngRowFilter::Type type>
int vectorApply(const uchar* x, const uchar* b, int n, uchar* out)
{
    const int whole = n - n % 16;
    for (int i = 0; i < whole; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), filtered16<type>(x, b, i));
    return whole;
}

#else

template<PngRowFilter::Type>
int vectorTally(const uchar*, const uchar*, int, Tally& tally)
{
    tally = Tally();
    return 0;
}

template<PngRowFilter::Type>
int vectorApply(const uchar*, const uchar*, int, uchar*)
{
    return 0;
}

#endif

// A row's tally: whole vectors first where the processor has them, the rest byte by byte.
template<PngRowFilter::Type type, typename ScalarTally>
Tally tallyOf(const uchar* x, const uchar* b, int n, ScalarTally scalar)
{
    Tally tally;
    const int done = vectorTally<type>(x, b, n, tally);
    const Tally rest = scalar(x + done, b + done, n - done);
    return {tally.magnitudes + rest.magnitudes, tally.nonZero + rest.nonZero};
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

// Undoes a filter byte by byte; above is null for the first row, where the bytes above
// count as zero.
template<int bpp>
void unfilterScalar(PngRowFilter::Type type, uchar* x, const uchar* b, int n)
{
    switch (type) {
    case PngRowFilter::None:
        break;
    case PngRowFilter::Sub:
        for (int i = bpp; i < n; ++i)
            x[i] = uchar(x[i] + x[i - bpp]);
        break;
    case PngRowFilter::Up:
        if (b) {
            for (int i = 0; i < n; ++i)
                x[i] = uchar(x[i] + b[i]);
        }
        break;
    case PngRowFilter::Average:
        if (!b) {
            for (int i = bpp; i < n; ++i)
                x[i] = uchar(x[i] + (x[i - bpp] >> 1));
            break;
        }
        for (int i = 0; i < bpp; ++i)
            x[i] = uchar(x[i] + (b[i] >> 1));
        for (int i = bpp; i < n; ++i)
            x[i] = uchar(x[i] + ((x[i - bpp] + b[i]) >> 1));
        break;
    case PngRowFilter::Paeth:
        if (!b) { // with nothing above, Paeth predicts from the left
            for (int i = bpp; i < n; ++i)
                x[i] = uchar(x[i] + x[i - bpp]);
            break;
        }
        for (int i = 0; i < bpp; ++i)
            x[i] = uchar(x[i] + b[i]);
        for (int i = bpp; i < n; ++i)
            x[i] = uchar(x[i] + paethPredictor(x[i - bpp], b[i], b[i - bpp]));
        break;
    }
}

#ifdef __SSE2__

inline __m128i loadPixel(const uchar* p)
{
    int value;
    std::memcpy(&value, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(value), _mm_setzero_si128());
}

inline void storePixel(uchar* p, __m128i lanes)
{
    const int value = _mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes));
    std::memcpy(p, &value, 4);
}

// RGBA rows pixel by pixel, the four samples side by side in 16-bit lanes: each pixel
// needs the one before it, so the row cannot go sixteen bytes at a time.
bool unfilterPixels(PngRowFilter::Type type, uchar* x, const uchar* b, int n)
{
    const __m128i low = _mm_set1_epi16(0xff);
    __m128i a = _mm_setzero_si128();
    switch (type) {
    case PngRowFilter::Sub:
        for (int i = 0; i < n; i += 4) {
            a = _mm_and_si128(_mm_add_epi16(loadPixel(x + i), a), low);
            storePixel(x + i, a);
        }
        return true;
    case PngRowFilter::Average:
        for (int i = 0; i < n; i += 4) {
            const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, loadPixel(b + i)), 1);
            a = _mm_and_si128(_mm_add_epi16(loadPixel(x + i), mean), low);
            storePixel(x + i, a);
        }
        return true;
    case PngRowFilter::Paeth: {
        __m128i c = _mm_setzero_si128();
        for (int i = 0; i < n; i += 4) {
            const __m128i above = loadPixel(b + i);
            a = _mm_and_si128(_mm_add_epi16(loadPixel(x + i), paethHalf(a, above, c)), low);
            storePixel(x + i, a);
            c = above;
        }
        return true;
    }
    default:
        return false;
    }
}

#endif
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
        tally = tallyOf<None>(x, b, n, [](const uchar* x, const uchar*, int n) { return tallyNone(x, n); });
        break;
    case Sub:
        tally = tallyOf<Sub>(x, b, n, [](const uchar* x, const uchar*, int n) { return tallySub(x, n); });
        break;
    case Up:
        tally = tallyOf<Up>(x, b, n, tallyUp);
        break;
    case Average:
        tally = tallyOf<Average>(x, b, n, tallyAverage);
        break;
    case Paeth:
        tally = tallyOf<Paeth>(x, b, n, tallyPaeth);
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
    const uchar* x = row + head;
    const uchar* b = above + head;
    const int n = rowLength - head;
    out += head;
    constexpr int bpp = BytesPerPixel;
    int i = 0;
    switch (type) {
    case None:
        std::memcpy(out, x, size_t(n));
        break;
    case Sub:
        for (i = vectorApply<Sub>(x, b, n, out); i < n; ++i)
            out[i] = uchar(x[i] - x[i - bpp]);
        break;
    case Up:
        for (i = vectorApply<Up>(x, b, n, out); i < n; ++i)
            out[i] = uchar(x[i] - b[i]);
        break;
    case Average:
        for (i = vectorApply<Average>(x, b, n, out); i < n; ++i)
            out[i] = uchar(x[i] - ((x[i - bpp] + b[i]) >> 1));
        break;
    case Paeth:
        for (i = vectorApply<Paeth>(x, b, n, out); i < n; ++i)
            out[i] = uchar(x[i] - paethPredictor(x[i - bpp], b[i], b[i - bpp]));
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

bool PngRowFilter::unfilterRow(int type, uchar* row, const uchar* above, int rowLength, int bytesPerPixel)
{
    if (type < None || type > Paeth || bytesPerPixel < 1 || bytesPerPixel > 4)
        return false;
    const auto filter = Type(type);
#ifdef __SSE2__
    if (bytesPerPixel == 4 && above && rowLength % 4 == 0 && unfilterPixels(filter, row, above, rowLength))
        return true;
#endif
    switch (bytesPerPixel) {
    case 1:
        unfilterScalar<1>(filter, row, above, rowLength);
        break;
    case 2:
        unfilterScalar<2>(filter, row, above, rowLength);
        break;
    case 3:
        unfilterScalar<3>(filter, row, above, rowLength);
        break;
    default:
        unfilterScalar<4>(filter, row, above, rowLength);
        break;
    }
    return true;
}
