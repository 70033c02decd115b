/*
 * Converts pixels one at a time in either direction, by one of two routes. Formats with 8 bits in
 * every channel are copied channel by channel, in the order of their names. Narrower formats go
 * through packPixel or unpackPixel as one integer, stored with its lowest byte first. Both
 * directions ask the format for its channels, so a new channel layout needs no code here as long
 * as its names are known.
 */
#include "PvrPixelConverter.h"

namespace UniversalImageLoader {

namespace {

int reduceLevel(int value, int bits)
{
    // Adding 127 rounds to the nearest level. With 5 bits, 200 becomes (200 * 31 + 127) / 255 =
    // 24.
    const int top = (1 << bits) - 1;
    return (value * top + 127) / 255;
}

int expandLevel(int value, int bits)
{
    // With 5 bits, level 24 becomes (24 * 255 + 15) / 31 = 197, which reduceLevel turns back into
    // 24. The width must be at least 1, or this divides by zero; channelCount() stops at the first
    // channel of width 0, so none reaches this point.
    const int top = (1 << bits) - 1;
    return (value * 255 + top / 2) / top;
}

int channelValue(const Color32& colour, char name)
{
    switch (name) {
    case 'r':
        return colour.r;
    case 'g':
        return colour.g;
    case 'b':
        return colour.b;
    case 'a':
        return colour.a;
    default: // intensity and luminance
        // The added 1 rounds the mean to the nearest: 10, 20 and 32 give 63 / 3 = 21.
        return (colour.r + colour.g + colour.b + 1) / 3;
    }
}

void setChannel(Color32& colour, char name, int value)
{
    const quint8 byte = quint8(value);
    switch (name) {
    case 'r':
        colour.r = byte;
        break;
    case 'g':
        colour.g = byte;
        break;
    case 'b':
        colour.b = byte;
        break;
    case 'a':
        colour.a = byte;
        break;
    default:
        // A single intensity fills all three colours, so the pixel comes out grey; alpha is left
        // alone.
        colour.r = colour.g = colour.b = byte;
        break;
    }
}

} // namespace

QByteArray PvrPixelConverter::fromRgba(const Image& image, PvrPixelFormat format)
{
    if (format.isCompressed() || !format.isSupported())
        return QByteArray();
    const int bytesPerPixel = format.bitsPerPixel() / 8;
    QByteArray data(int(format.dataSize(image.width(), image.height())), '\0');
    quint8* out = reinterpret_cast<quint8*>(data.data());
    const int count = format.channelCount();
    const bool bytewise = format.isBytePerChannel();
    for (quint64 i = 0; i < image.pixelCount(); ++i, out += bytesPerPixel) {
        const Color32& colour = image.pixels()[i];
        if (bytewise) {
            for (int c = 0; c < count; ++c)
                out[c] = quint8(channelValue(colour, format.channel(c).name));
            continue;
        }
        const quint32 value = packPixel(colour, format);
        // The lowest byte goes first: 0xF00F is stored as 0F F0.
        for (int b = 0; b < bytesPerPixel; ++b)
            out[b] = quint8(value >> (8 * b));
    }
    return data;
}

bool PvrPixelConverter::toRgba(const quint8* data, quint64 size, PvrPixelFormat format, Image& image)
{
    // The size test keeps the loop from reading past the end of data.
    if (format.isCompressed() || !format.isSupported() || size < format.dataSize(image.width(), image.height()))
        return false;
    const int bytesPerPixel = format.bitsPerPixel() / 8;
    const int count = format.channelCount();
    const bool bytewise = format.isBytePerChannel();
    for (quint64 i = 0; i < image.pixelCount(); ++i, data += bytesPerPixel) {
        if (bytewise) {
            // Opaque black is the start value, so a format without alpha gives opaque pixels and a
            // missing colour channel stays 0.
            Color32 colour = Color32::fromRgba(0, 0, 0, 255);
            for (int c = 0; c < count; ++c)
                setChannel(colour, format.channel(c).name, data[c]);
            image.pixels()[i] = colour;
            continue;
        }
        quint32 value = 0;
        for (int b = 0; b < bytesPerPixel; ++b)
            value |= quint32(data[b]) << (8 * b);
        image.pixels()[i] = unpackPixel(value, format);
    }
    return true;
}

quint32 PvrPixelConverter::packPixel(const Color32& colour, PvrPixelFormat format)
{
    quint32 value = 0;
    const int count = format.channelCount();
    for (int c = 0; c < count; ++c) {
        const PvrPixelFormat::Channel channel = format.channel(c);
        // Earlier channels move up, so the first ends in the highest bits. Opaque red in "rgba"
        // 4444 gives 0xF00F.
        value = value << channel.bits | quint32(reduceLevel(channelValue(colour, channel.name), channel.bits));
    }
    return value;
}

Color32 PvrPixelConverter::unpackPixel(quint32 value, PvrPixelFormat format)
{
    Color32 colour = Color32::fromRgba(0, 0, 0, 255);
    // The last channel sits in the lowest bits, so the channels are taken off in reverse order.
    for (int c = format.channelCount() - 1; c >= 0; --c) {
        const PvrPixelFormat::Channel channel = format.channel(c);
        setChannel(colour, channel.name, expandLevel(int(value & ((1u << channel.bits) - 1)), channel.bits));
        value >>= channel.bits;
    }
    return colour;
}

} // namespace UniversalImageLoader
