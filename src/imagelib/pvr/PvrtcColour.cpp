/*
 * Converts between the 16 stored bits of a PVRTC block colour and its 8-bit RGBA value. One layout
 * table per slot and opacity gives the field widths and positions, and both directions use it.
 * Going to bits, a target is rounded through lookup tables built from the same expansion functions
 * that decoding uses, so a level is chosen by the value it will show. The result is then passed
 * through fromBits, so bits and value always match.
 */
#include "PvrtcColour.h"

#include <array>
#include <cmath>

namespace UniversalImageLoader {

namespace {

// Repeating the top bits makes the range reach both ends: 0 gives 0, 16 gives 128 + 4 = 132 and 31
// gives 248 + 7 = 255.
int widen5To8(int v) { return (v << 3) | (v >> 2); }

// 8-bit value of a raw channel of the given width.
int expandColour(int raw, int bits)
{
    switch (bits) {
    case 5:
        return widen5To8(raw);
    case 4:
        return widen5To8((raw << 1) | (raw >> 3));
    default:
        // The remaining width is 3 bits: raw 5 (101) becomes 10110, which is 22, and that widens
        // to 176 + 5 = 181.
        return widen5To8((raw << 2) | (raw >> 1));
    }
}

int expandAlpha3(int raw)
{
    // The largest raw value, 7, gives 14 * 17 = 238, so a translucent colour cannot reach alpha
    // 255.
    return (raw << 1) * 17;
}

// For every 8-bit target, the raw value of each width whose expansion lies nearest.
struct NearestLevels
{
    std::array<quint8, 256> colour3, colour4, colour5, alpha3;

    NearestLevels()
    {
        fill(colour3, 3, [](int raw) { return expandColour(raw, 3); });
        fill(colour4, 4, [](int raw) { return expandColour(raw, 4); });
        fill(colour5, 5, [](int raw) { return expandColour(raw, 5); });
        fill(alpha3, 3, expandAlpha3);
    }

    template <class Expand>
    static void fill(std::array<quint8, 256>& table, int bits, Expand expand)
    {
        for (int target = 0; target < 256; ++target) {
            int best = 0;
            // The strict comparison keeps the lower level on a tie. Alpha levels 0 and 34 are
            // equally far from target 17, so the table holds raw 0 there.
            for (int raw = 1; raw < (1 << bits); ++raw)
                if (std::abs(expand(raw) - target) < std::abs(expand(best) - target))
                    best = raw;
            table[size_t(target)] = quint8(best);
        }
    }

    const std::array<quint8, 256>& forColour(int bits) const
    {
        return bits == 5 ? colour5 : (bits == 4 ? colour4 : colour3);
    }
};

const NearestLevels& nearestLevels()
{
    // A function-local static is built once even if several encoder threads arrive here together.
    static const NearestLevels levels;
    return levels;
}

int toByte(float value)
{
    // The result indexes tables of 256 entries, so the limits are applied before the cast to int.
    return value <= 0 ? 0 : (value >= 255 ? 255 : int(value + 0.5f));
}

struct Layout
{
    int alphaBits; // 0 for the opaque layouts
    int colourBits[3];
    int shift[4]; // red, green, blue, alpha
    quint16 flag;
};

const Layout& layoutOf(PvrtcColour::Slot slot, bool opaque)
{
    // Slot A's blue starts at bit 1, because bit 0 of the word is the block's mode flag. The alpha
    // shift of the opaque layouts is not used.
    static const Layout opaqueA{0, {5, 5, 4}, {10, 5, 1, 0}, 0x8000};
    static const Layout translucentA{3, {4, 4, 3}, {8, 4, 1, 12}, 0};
    static const Layout opaqueB{0, {5, 5, 5}, {10, 5, 0, 0}, 0x8000};
    static const Layout translucentB{3, {4, 4, 4}, {8, 4, 0, 12}, 0};
    if (slot == PvrtcColour::SlotA)
        return opaque ? opaqueA : translucentA;
    return opaque ? opaqueB : translucentB;
}

PvrtcColour quantise(PvrtcColour::Slot slot, bool opaque, const float target[4])
{
    const Layout& layout = layoutOf(slot, opaque);
    quint16 bits = layout.flag;
    for (int c = 0; c < 3; ++c) {
        const int raw = nearestLevels().forColour(layout.colourBits[c])[size_t(toByte(target[c]))];
        bits |= quint16(raw << layout.shift[c]);
    }
    if (!opaque)
        bits |= quint16(nearestLevels().alpha3[size_t(toByte(target[3]))] << layout.shift[3]);
    return PvrtcColour::fromBits(slot, bits);
}

float distance(const PvrtcColour& colour, const float target[4])
{
    float sum = 0;
    for (int c = 0; c < 4; ++c)
        sum += (colour.value[c] - target[c]) * (colour.value[c] - target[c]);
    return sum;
}

} // namespace

PvrtcColour PvrtcColour::fromBits(Slot slot, quint16 bits)
{
    const bool opaque = bits & 0x8000;
    const Layout& layout = layoutOf(slot, opaque);
    PvrtcColour colour;
    colour.bits = bits;
    for (int c = 0; c < 3; ++c) {
        const int raw = (bits >> layout.shift[c]) & ((1 << layout.colourBits[c]) - 1);
        colour.value[c] = expandColour(raw, layout.colourBits[c]);
    }
    colour.value[3] = opaque ? 255 : expandAlpha3((bits >> layout.shift[3]) & 7);
    return colour;
}

PvrtcColour PvrtcColour::nearest(Slot slot, const float target[4], bool allowTranslucent)
{
    const PvrtcColour opaque = quantise(slot, true, target);
    if (!allowTranslucent)
        return opaque;
    const PvrtcColour translucent = quantise(slot, false, target);
    // A tie goes to the opaque form. For a target alpha of 255 the translucent form is at least 17
    // off in alpha, which alone adds 289 to its distance.
    return distance(translucent, target) < distance(opaque, target) ? translucent : opaque;
}

} // namespace UniversalImageLoader
