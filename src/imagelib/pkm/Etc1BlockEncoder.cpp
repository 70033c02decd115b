/*
 * Searches for a low-error ETC1 encoding of one block without trying every base colour. The
 * constructor sorts the pixels once into the halves of both orientations, and encode() only reads
 * them, so it can be called repeatedly. For an orientation, differentialFit() and, when needed,
 * individualFit() have fitHalf() choose a base colour and table per half, which it scores through
 * tryTable(). The fits travel back up with their errors, and the smallest one decides. Errors stay
 * comparable at each level because they use the same weights over the same pixels.
 */
#include "Etc1BlockEncoder.h"

#include "Etc1Tables.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace UniversalImageLoader {

using namespace Etc1;

namespace {

// The weights multiply squared differences, so being off by 2 costs 24 in green, 12 in red and 4
// in blue. A half can reach at most 8 * 10 * 255 * 255 = 5202000, which fits both int and quint32.
constexpr int ChannelWeight[3] = {3, 6, 1}; // red, green, blue
constexpr int WeightSum = ChannelWeight[0] + ChannelWeight[1] + ChannelWeight[2];
// fitHalf() reworks this many of the eight tables with at most RefinementSteps new bases each, so
// a half costs at most 8 + 2 * 2 = 12 calls of tryTable().
constexpr int RefinedTables = 2;
constexpr int RefinementSteps = 2;

// Keeps the low three bits of a two's complement difference: -1 becomes 7 and -4 becomes 4.
// Unmasked, the sign bits of a negative value would spill into the higher fields of the word.
int signed3(int value)
{
    return value & 7;
}

} // namespace

Etc1BlockEncoder::Etc1BlockEncoder(const quint8* pixels, quint32 mask)
{
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Skipped pixels affect neither averages nor errors, and their index bits stay 0. A
            // half may end up empty.
            if (!(mask & (1u << (x + 4 * y))))
                continue;
            const quint8* rgb = pixels + 3 * (x + 4 * y);
            // flip 0 splits into columns 0-1 and 2-3, flip 1 into rows 0-1 and 2-3
            Half* targets[2] = {&m_halves[0][x >= 2 ? 1 : 0], &m_halves[1][y >= 2 ? 1 : 0]};
            for (Half* half : targets) {
                std::copy(rgb, rgb + 3, half->rgb[half->count]);
                // Input runs by rows but index bits run by columns: x = 1, y = 2 is triplet 9 and
                // pixel number 6.
                half->pixelNumber[half->count] = quint8(y + 4 * x);
                ++half->count;
            }
        }
    }
}

quint64 Etc1BlockEncoder::encode() const
{
    const BlockFit upright = encodeOrientation(0);
    const BlockFit flipped = encodeOrientation(1);
    const BlockFit& best = flipped.error < upright.error ? flipped : upright;
    // Widen before shifting, since shifting a 32-bit value by 32 is undefined.
    return (quint64(best.high) << 32) | best.low;
}

Etc1BlockEncoder::BlockFit Etc1BlockEncoder::encodeOrientation(int flip) const
{
    const Half& first = m_halves[flip][0];
    const Half& second = m_halves[flip][1];
    bool constrained = false;
    const BlockFit differential = differentialFit(first, second, flip, &constrained);
    // Five bits per channel beat four unless the halves are too far apart to share them.
    if (!constrained)
        return differential;
    const BlockFit individual = individualFit(first, second, flip);
    return individual.error < differential.error ? individual : differential;
}

Etc1BlockEncoder::BlockFit Etc1BlockEncoder::differentialFit(const Half& first, const Half& second, int flip, bool* constrained) const
{
    const Box all = fullBox(5);
    HalfFit one = fitHalf(first, 5, all);
    HalfFit two = fitHalf(second, 5, all);

    auto fits = [](const HalfFit& a, const HalfFit& b) {
        for (int c = 0; c < 3; ++c) {
            // Three bits hold -4 to 3; a single channel outside that range is enough to constrain
            // the pair.
            const int d = b.base[c] - a.base[c];
            if (d < -4 || d > 3)
                return false;
        }
        return true;
    };
    auto boxAround = [](const HalfFit& anchor, int lowOffset, int highOffset) {
        Box box;
        for (int c = 0; c < 3; ++c) {
            // Trimming to 0..31 keeps the base within five bits and only narrows the box, so the
            // difference still fits.
            box.low[c] = std::max(0, anchor.base[c] + lowOffset);
            box.high[c] = std::min(31, anchor.base[c] + highOffset);
        }
        return box;
    };

    *constrained = !fits(one, two);
    if (*constrained) {
        // Keep whichever half gains more from its own colour and fit the other one near it.
        const HalfFit twoNearOne = fitHalf(second, 5, boxAround(one, -4, 3));
        // The offsets are mirrored because the stored difference is second minus first: for a
        // second base of 20 the first may be 17 to 24, giving differences of 3 down to -4.
        const HalfFit oneNearTwo = fitHalf(first, 5, boxAround(two, -3, 4));
        if (quint64(one.error) + twoNearOne.error <= quint64(oneNearTwo.error) + two.error)
            two = twoNearOne;
        else
            one = oneNearTwo;
    }

    BlockFit fit;
    fit.high = quint32(flip) | 2u | quint32(one.table) << 5 | quint32(two.table) << 2;
    // Each five-bit base sits directly above its three-bit difference. Red bases 10 and 8 give a
    // top byte of 10 << 3 | 6 = 86.
    const int shifts[3] = {27, 19, 11};
    for (int c = 0; c < 3; ++c)
        fit.high |= quint32(one.base[c]) << shifts[c] | quint32(signed3(two.base[c] - one.base[c])) << (shifts[c] - 3);
    // The halves share no pixel number, so their index bits cannot collide.
    fit.low = one.indexBits | two.indexBits;
    fit.error = quint64(one.error) + two.error;
    return fit;
}

Etc1BlockEncoder::BlockFit Etc1BlockEncoder::individualFit(const Half& first, const Half& second, int flip) const
{
    const Box all = fullBox(4);
    const HalfFit one = fitHalf(first, 4, all);
    const HalfFit two = fitHalf(second, 4, all);
    BlockFit fit;
    // Bit 1 stays clear here, which tells a decoder to read two separate four-bit bases per
    // channel.
    fit.high = quint32(flip) | quint32(one.table) << 5 | quint32(two.table) << 2;
    const int shifts[3] = {28, 20, 12};
    for (int c = 0; c < 3; ++c)
        fit.high |= quint32(one.base[c]) << shifts[c] | quint32(two.base[c]) << (shifts[c] - 4);
    fit.low = one.indexBits | two.indexBits;
    fit.error = quint64(one.error) + two.error;
    return fit;
}

Etc1BlockEncoder::Box Etc1BlockEncoder::fullBox(int bits)
{
    const int top = (1 << bits) - 1;
    return Box{{0, 0, 0}, {top, top, top}};
}

// Every base passes through quantise(), so the result lies inside box even after refinement;
// differentialFit() relies on that. An empty half gets error 0, table 0 and the box colour nearest
// to black.
Etc1BlockEncoder::HalfFit Etc1BlockEncoder::fitHalf(const Half& half, int bits, const Box& box)
{
    int average[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int i = 0; i < half.count; ++i)
            sum += half.rgb[i][c];
        // Adding half the count rounds to nearest: a sum of 1004 over 8 pixels gives 126, not 125.
        average[c] = half.count ? (sum + half.count / 2) / half.count : 0;
    }
    auto quantise = [&](int shift, int* base) {
        for (int c = 0; c < 3; ++c)
            base[c] = std::clamp(reduceBits(clampByte(average[c] - shift), bits), box.low[c], box.high[c]);
    };

    HalfFit best;
    auto consider = [&](const int base[3], int table, int* modifierSum) {
        quint32 indexBits = 0;
        *modifierSum = 0;
        const quint32 error = tryTable(half, bits, base, table, &indexBits, modifierSum);
        // Only a strict improvement replaces the best fit, so a refinement step that turns out
        // worse does no harm.
        if (error < best.error) {
            std::copy(base, base + 3, best.base);
            best.table = table;
            best.indexBits = indexBits;
            best.error = error;
        }
        return error;
    };

    // Every table with the quantised average first, then the most promising tables again with
    // the base moved so that their chosen modifiers centre on the pixels (clamping aside).
    int averageBase[3];
    quantise(0, averageBase);
    quint32 errors[8];
    int modifierSums[8];
    for (int table = 0; table < 8; ++table)
        errors[table] = consider(averageBase, table, &modifierSums[table]);
    // Must come before the refinement, which divides by the count.
    if (!half.count)
        return best;
    int order[8];
    std::iota(order, order + 8, 0);
    std::partial_sort(order, order + RefinedTables, order + 8, [&](int a, int b) { return errors[a] < errors[b]; });
    for (int rank = 0; rank < RefinedTables; ++rank) {
        const int table = order[rank];
        int base[3];
        std::copy(averageBase, averageBase + 3, base);
        int modifierSum = modifierSums[table];
        for (int step = 0; step < RefinementSteps; ++step) {
            const int count = half.count;
            // Negative sums are mirrored so that both signs round alike: with 8 pixels, 12 gives 2
            // and -12 gives -2.
            const int meanModifier = modifierSum >= 0 ? (modifierSum + count / 2) / count
                                                      : -((-modifierSum + count / 2) / count);
            int next[3];
            quantise(meanModifier, next);
            // The same base and table would only repeat the previous result.
            if (std::equal(next, next + 3, base))
                break;
            std::copy(next, next + 3, base);
            consider(base, table, &modifierSum);
        }
    }
    return best;
}

// Index bits are ORed in and modifiers added up, so the caller must pass both outputs as zero.
quint32 Etc1BlockEncoder::tryTable(const Half& half, int bits, const int base[3], int table, quint32* indexBits,
                                   int* modifierSum)
{
    const int colour[3] = {expandBits(base[0], bits), expandBits(base[1], bits), expandBits(base[2], bits)};
    const int large = ModifierRows[table][1];
    const int lowest = std::min({colour[0], colour[1], colour[2]});
    const int highest = std::max({colour[0], colour[1], colour[2]});
    // The large value bounds all four modifiers. With table 0 a grey of 100 spans 92 to 108 and
    // cannot clamp; with table 7 it would reach -83.
    const bool clamps = lowest - large < 0 || highest + large > 255;
    // The four colours this base and table can give.
    int candidates[4][3];
    for (int index = 0; index < 4; ++index)
        for (int c = 0; c < 3; ++c)
            candidates[index][c] = clampByte(colour[c] + modifier(table, index));
    quint32 total = 0;
    for (int i = 0; i < half.count; ++i) {
        const quint8* pixel = half.rgb[i];
        int error = 0;
        const int index = clamps ? nearestCandidate(candidates, pixel, &error) : nearestModifier(colour, table, pixel);
        if (!clamps) {
            for (int c = 0; c < 3; ++c) {
                const int d = candidates[index][c] - pixel[c];
                error += ChannelWeight[c] * d * d;
            }
        }
        const int k = half.pixelNumber[i];
        *indexBits |= quint32(index & 1) << k | quint32(index >> 1) << (k + 16);
        *modifierSum += modifier(table, index);
        total += quint32(error);
    }
    return total;
}

int Etc1BlockEncoder::nearestModifier(const int colour[3], int table, const quint8* pixel)
{
    // Without clamping the error is a parabola in the modifier with its minimum at the
    // weighted mean difference, so the nearest modifier wins.
    int weightedDifference = 0;
    for (int c = 0; c < 3; ++c)
        weightedDifference += ChannelWeight[c] * (pixel[c] - colour[c]);
    // Both sides of the comparisons are scaled by 10 and by 2 to avoid fractions. For table 0, a
    // pixel 5 brighter in every channel gives 2 * 50 >= 20 + 80 and takes +8; one 4 brighter gives
    // 80 and takes +2.
    const int small = ModifierRows[table][0] * WeightSum;
    const int large = ModifierRows[table][1] * WeightSum;
    if (weightedDifference < 0)
        return 2 * weightedDifference <= -(small + large) ? 3 : 2;
    return 2 * weightedDifference >= small + large ? 1 : 0;
}

// Clamping can shift channels by different amounts, so all four real colours are compared. On a
// tie the lowest index stays.
int Etc1BlockEncoder::nearestCandidate(const int candidates[4][3], const quint8* pixel, int* error)
{
    int best = 0;
    int bestError = INT_MAX;
    for (int index = 0; index < 4; ++index) {
        const int dr = candidates[index][0] - pixel[0];
        const int dg = candidates[index][1] - pixel[1];
        const int db = candidates[index][2] - pixel[2];
        const int e = ChannelWeight[0] * dr * dr + ChannelWeight[1] * dg * dg + ChannelWeight[2] * db * db;
        if (e < bestError) {
            bestError = e;
            best = index;
        }
    }
    *error = bestError;
    return best;
}

} // namespace UniversalImageLoader
