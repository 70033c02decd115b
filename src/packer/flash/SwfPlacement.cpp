/*
 * Turns the bodies of place and remove tags into SwfPlacement records, one display list change per
 * tag. Both readers reset the record first and then read fields strictly in stored order, since
 * the position of a field depends on which fields came before it. Flag bytes decide which optional
 * fields follow. Running short is noted by the stream and tested at the end, so a record counts
 * only when its reader returns true.
 */
#include "SwfPlacement.h"

#include "SwfStream.h"

namespace {

enum PlaceFlag {
    Move = 0x01,
    HasCharacter = 0x02,
    HasMatrix = 0x04,
    HasColorTransform = 0x08,
    HasRatio = 0x10,
    HasName = 0x20,
    HasClipDepth = 0x40,
};

enum MorePlaceFlag {
    HasFilterList = 0x01,
    HasBlendMode = 0x02,
    HasCacheAsBitmap = 0x04,
    HasClassName = 0x08,
    HasImage = 0x10,
    HasVisible = 0x20,
};

enum FilterId {
    DropShadow = 0,
    Blur = 1,
    Glow = 2,
    Bevel = 3,
    GradientGlow = 4,
    Convolution = 5,
    ColorMatrix = 6,
    GradientBevel = 7,
};

// Skips one filter; false for a filter whose size is unknown.
bool skipFilter(SwfStream& stream)
{
    switch (stream.u8()) {
    case DropShadow:
        stream.skip(23);
        return true;
    case Blur:
        stream.skip(9);
        return true;
    case Glow:
        stream.skip(15);
        return true;
    case Bevel:
        stream.skip(27);
        return true;
    case GradientGlow:
    case GradientBevel:
        // The count byte is read before the skip: a count of 2 skips 2 * 5 + 19 = 29 further
        // bytes.
        stream.skip(stream.u8() * 5 + 19);
        return true;
    case Convolution: {
        const int columns = stream.u8();
        const int rows = stream.u8();
        // A 3 by 3 filter skips 8 + 36 + 5 = 49 bytes after its two size bytes.
        stream.skip(8 + 4 * columns * rows + 5);
        return true;
    }
    case ColorMatrix:
        stream.skip(80);
        return true;
    default:
        return false;
    }
}

bool skipFilterList(SwfStream& stream)
{
    const int count = stream.u8();
    for (int i = 0; i < count; ++i) {
        // An unknown filter ends the walk, because without its size the start of the next one
        // cannot be found.
        if (!skipFilter(stream) || stream.failed())
            return false;
    }
    return true;
}

} // namespace

bool SwfPlacement::readPlaceObject(SwfStream& stream, int version, SwfPlacement* placement)
{
    SwfPlacement& p = *placement;
    p = SwfPlacement();
    if (version == 1) {
        p.hasCharacter = true;
        p.characterId = stream.u16();
        p.depth = stream.u16();
        p.hasMatrix = true;
        p.matrix = stream.matrix();
        // Version 1 has no flags; bytes left after the matrix are the only sign of a colour
        // transform.
        if (!stream.failed() && !stream.atEnd()) {
            p.hasColorTransform = true;
            p.colorTransform = stream.colorTransform(false);
        }
        return !stream.failed();
    }
    const quint8 flags = stream.u8();
    const quint8 moreFlags = version >= 3 ? stream.u8() : 0;
    p.depth = stream.u16();
    // The string is dropped, but it must be consumed here or the optional fields would start at
    // the wrong byte.
    if (moreFlags & HasClassName || ((moreFlags & HasImage) && (flags & HasCharacter)))
        stream.string();
    p.readOptionalFields(stream, flags, moreFlags);
    return !stream.failed();
}

void SwfPlacement::readOptionalFields(SwfStream& stream, quint8 flags, quint8 moreFlags)
{
    move = flags & Move;
    hasCharacter = flags & HasCharacter;
    if (hasCharacter)
        characterId = stream.u16();
    hasMatrix = flags & HasMatrix;
    if (hasMatrix)
        matrix = stream.matrix();
    hasColorTransform = flags & HasColorTransform;
    if (hasColorTransform)
        colorTransform = stream.colorTransform(true);
    // Ratio and name are read only to reach the fields behind them.
    if (flags & HasRatio)
        stream.u16();
    if (flags & HasName)
        stream.string();
    hasClipDepth = flags & HasClipDepth;
    if (hasClipDepth)
        clipDepth = stream.u16();
    if (!(moreFlags & HasVisible) || stream.failed())
        return;
    // Visibility comes after the filters; without a readable filter list it is left alone.
    SwfStream rest = stream.take(stream.remaining());
    if ((moreFlags & HasFilterList) && !skipFilterList(rest))
        return;
    if (moreFlags & HasBlendMode)
        rest.u8();
    if (moreFlags & HasCacheAsBitmap)
        rest.u8();
    const bool isVisible = rest.u8() != 0;
    // These bytes come from a stream of their own, so running short leaves hasVisible false
    // without failing the whole placement.
    if (!rest.failed()) {
        hasVisible = true;
        visible = isVisible;
    }
}

bool SwfPlacement::readRemoveObject(SwfStream& stream, int version, SwfPlacement* placement)
{
    *placement = SwfPlacement();
    placement->kind = Remove;
    if (version == 1)
        stream.u16(); // character id
    placement->depth = stream.u16();
    return !stream.failed();
}
