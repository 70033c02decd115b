#pragma once

#include <QtGlobal>

namespace UniversalImageLoader {

// One of the two colours of a PVRTC block, with its 16 stored bits and its value expanded to
// 8 bits per channel (red, green, blue, alpha).
//
// Colour A fills bits 1-15 of the block's colour word: opaque (bit 15 set) as red 5, green 5,
// blue 4 bits, else alpha 3, red 4, green 4, blue 3 bits. Colour B fills bits 16-31: opaque
// (bit 31 set) as 5, 5, 5 bits, else alpha 3, red 4, green 4, blue 4 bits. Colour channels
// widen to 5 bits by repeating their top bits, then to 8 bits the same way; a 3-bit alpha a
// becomes the 4-bit 2a, and 4 bits widen to 8 by repetition, opaque colours have alpha 255.
struct PvrtcColour
{
    enum Slot { SlotA, SlotB };

    quint16 bits = 0; // A: bits 15-1 as they sit in the word; B: bits 31-16 shifted down
    int value[4] = {0, 0, 0, 255};

    static PvrtcColour fromBits(Slot slot, quint16 bits);
    // The representable colour nearest to target (8-bit RGBA). Without allowTranslucent the
    // colour is opaque.
    static PvrtcColour nearest(Slot slot, const float target[4], bool allowTranslucent);
};

} // namespace UniversalImageLoader
