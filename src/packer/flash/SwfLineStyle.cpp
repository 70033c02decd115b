/*
 * Reads line styles in the plain form of versions 1 to 3 or the extended form of version 4, where
 * flags choose between a colour and a complete fill style.
 */
#include "SwfLineStyle.h"

#include "SwfStream.h"

namespace {

Qt::PenCapStyle capFromCode(quint32 code)
{
    switch (code) {
    case 1:
        return Qt::FlatCap;
    case 2:
        return Qt::SquareCap;
    default:
        return Qt::RoundCap;
    }
}

Qt::PenJoinStyle joinFromCode(quint32 code)
{
    switch (code) {
    case 1:
        return Qt::BevelJoin;
    case 2:
        return Qt::MiterJoin;
    default:
        return Qt::RoundJoin;
    }
}

} // namespace

SwfLineStyle SwfLineStyle::read(SwfStream& stream, int shapeVersion)
{
    SwfLineStyle style;
    style.width = stream.u16();
    if (shapeVersion >= 4)
        style.readExtended(stream);
    else
        style.color = shapeVersion >= 3 ? stream.rgba() : stream.rgb();
    return style;
}

void SwfLineStyle::readExtended(SwfStream& stream)
{
    // The bit fields from here to the end cap add up to 16 bits, so the unused ones must still be
    // read to reach the next field.
    cap = capFromCode(stream.bits(2));
    const quint32 joinCode = stream.bits(2);
    join = joinFromCode(joinCode);
    hasFill = stream.bits(1);
    stream.bits(3); // horizontal and vertical scaling, pixel hinting
    stream.bits(5); // reserved
    stream.bits(1); // no close
    stream.bits(2); // end cap: drawn like the start cap
    // The limit is present only for mitred joins; reading it otherwise would shift everything
    // after it.
    if (joinCode == 2)
        miterLimit = stream.fixed8();
    if (hasFill)
        fill = SwfFillStyle::read(stream, 4);
    else
        color = stream.rgba();
}

QVector<SwfLineStyle> SwfLineStyle::readArray(SwfStream& stream, int shapeVersion)
{
    int count = stream.u8();
    // Unlike the fill style count, the 16-bit count applies in every version.
    if (count == 0xff)
        count = stream.u16();
    QVector<SwfLineStyle> styles;
    for (int i = 0; i < count && !stream.failed(); ++i)
        styles.append(read(stream, shapeVersion));
    return styles;
}
