/*
 * Reads fill styles from a shape record and classifies them by type code. The type byte decides
 * which fields follow, so the fields must be read in exactly this order. A failure is kept in the
 * stream, where the array loops look for it before reading on.
 */
#include "SwfFillStyle.h"

#include "SwfStream.h"

namespace {

QColor readColor(SwfStream& stream, int shapeVersion)
{
    return shapeVersion >= 3 ? stream.rgba() : stream.rgb();
}

QGradient::Spread spreadFromMode(quint32 mode)
{
    switch (mode) {
    case 1:
        return QGradient::ReflectSpread;
    case 2:
        return QGradient::RepeatSpread;
    default:
        return QGradient::PadSpread;
    }
}

} // namespace

bool SwfFillStyle::isGradient() const
{
    return type == LinearGradient || type == RadialGradient || type == FocalRadialGradient;
}

bool SwfFillStyle::isBitmap() const
{
    // The range test relies on the four bitmap codes 0x40 to 0x43 being consecutive.
    return type >= RepeatingBitmap && type <= ClippedHardBitmap;
}

bool SwfFillStyle::isClippedBitmap() const
{
    return type == ClippedBitmap || type == ClippedHardBitmap;
}

bool SwfFillStyle::isSmoothedBitmap() const
{
    return type == RepeatingBitmap || type == ClippedBitmap;
}

SwfFillStyle SwfFillStyle::read(SwfStream& stream, int shapeVersion)
{
    SwfFillStyle style;
    style.type = stream.u8();
    if (style.type == Solid) {
        style.color = readColor(stream, shapeVersion);
    } else if (style.isGradient()) {
        style.matrix = stream.matrix();
        style.readGradient(stream, shapeVersion);
    } else if (style.isBitmap()) {
        style.bitmapId = stream.u16();
        style.matrix = stream.matrix();
    } else {
        stream.fail();
    }
    return style;
}

void SwfFillStyle::readGradient(SwfStream& stream, int shapeVersion)
{
    // These three fields fill one byte together, 2 + 2 + 4 bits, so there are at most 15 stops.
    spread = spreadFromMode(stream.bits(2));
    stream.bits(2); // interpolation mode: always drawn in sRGB
    const int count = int(stream.bits(4));
    for (int i = 0; i < count && !stream.failed(); ++i) {
        // Maps the position byte to 0.0 to 1.0, so 51 becomes 0.2.
        const double position = stream.u8() / 255.0;
        const QColor stopColor = readColor(stream, shapeVersion);
        stops.append(qMakePair(position, stopColor));
    }
    if (type == FocalRadialGradient)
        focalPoint = qBound(-1.0, stream.fixed8(), 1.0);
}

QVector<SwfFillStyle> SwfFillStyle::readArray(SwfStream& stream, int shapeVersion)
{
    int count = stream.u8();
    // In version 1 a count byte of 255 means 255 styles; later versions take it as a sign that a
    // 16-bit count follows.
    if (count == 0xff && shapeVersion >= 2)
        count = stream.u16();
    QVector<SwfFillStyle> styles;
    for (int i = 0; i < count && !stream.failed(); ++i)
        styles.append(read(stream, shapeVersion));
    return styles;
}
