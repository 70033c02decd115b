/*
 * Answers questions about a 64-bit pixel format id: its channels, its bits per pixel, whether it
 * can be handled and how many bytes a surface needs. For uncompressed formats the low word holds
 * four channel names and the high word their widths, one byte each with the first channel lowest.
 * The other answers are derived from these bytes, while compressed formats take separate branches.
 */
#include "PvrPixelFormat.h"

#include <algorithm>

namespace UniversalImageLoader {

const PvrPixelFormat PvrPixelFormat::RGBA8888 = PvrPixelFormat::channels("rgba", 8, 8, 8, 8);

namespace {

bool isKnownChannel(char name)
{
    return name == 'r' || name == 'g' || name == 'b' || name == 'a' || name == 'i' || name == 'l';
}

quint64 pvrtcSize(quint32 width, quint32 height, quint32 blockWidth)
{
    // At least two blocks are counted each way, so a 4 x 4 image at 4 bits per pixel takes 2 * 2 *
    // 8 = 32 bytes.
    const quint64 blocksX = std::max<quint64>(2, (quint64(width) + blockWidth - 1) / blockWidth);
    const quint64 blocksY = std::max<quint64>(2, (quint64(height) + 3) / 4);
    return blocksX * blocksY * 8;
}

} // namespace

int PvrPixelFormat::channelCount() const
{
    if (isCompressed())
        return 0;
    int count = 0;
    // Counting stops at the first width of 0, even if a later position has one.
    while (count < 4 && channel(count).bits > 0)
        ++count;
    return count;
}

PvrPixelFormat::Channel PvrPixelFormat::channel(int index) const
{
    Channel result;
    // For "rgb" 565, index 1 gives the name 'g' and 6 bits. The index must be 0 to 3.
    result.name = char(lowWord() >> (8 * index));
    result.bits = int(highWord() >> (8 * index)) & 0xFF;
    return result;
}

int PvrPixelFormat::bitsPerPixel() const
{
    if (isPvrtc())
        return isPvrtc2bpp() ? 2 : 4;
    if (isEtc1())
        return 4;
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        bits += channel(i).bits;
    return bits;
}

bool PvrPixelFormat::isBytePerChannel() const
{
    const int count = channelCount();
    for (int i = 0; i < count; ++i)
        if (channel(i).bits != 8)
            return false;
    // Without this test a format with no channels would pass.
    return count > 0;
}

bool PvrPixelFormat::isSupported() const
{
    if (isCompressed())
        return isPvrtc() || isEtc1();
    const int count = channelCount();
    for (int i = 0; i < 4; ++i) {
        const Channel c = channel(i);
        // channels must be contiguous from the first position
        if (i >= count ? c.bits != 0 : (!isKnownChannel(c.name) || c.bits > 8))
            return false;
    }
    const int bits = bitsPerPixel();
    // 24 bits pass only as three whole bytes; a 555 layout has 15 bits and is refused.
    return isBytePerChannel() || bits == 16 || bits == 32 || bits == 8;
}

quint64 PvrPixelFormat::dataSize(quint32 width, quint32 height) const
{
    // A size of 0 means unsupported, so a length check alone would let such a format through.
    if (!isSupported())
        return 0;
    if (isPvrtc())
        return pvrtcSize(width, height, isPvrtc2bpp() ? 8 : 4);
    // Partial blocks count as whole ones: 5 x 5 pixels take 2 * 2 * 8 = 32 bytes.
    if (isEtc1())
        return ((quint64(width) + 3) / 4) * ((quint64(height) + 3) / 4) * 8;
    // Supported uncompressed formats use whole bytes, so the division loses nothing.
    return quint64(width) * height * quint64(bitsPerPixel() / 8);
}

} // namespace UniversalImageLoader
