#pragma once

#include <QtGlobal>

namespace UniversalImageLoader {

// A 64-bit pixel format id as PVR version 3 files store it. Uncompressed formats keep up to
// four channel names in the low word (first channel in the lowest byte; 0 or '0' marks an
// unused position) and the channel widths in bits in the high word, in the same order.
// Compressed formats have a high word of 0 and their format number in the low word.
//
// Byte order of the uncompressed data, as this program writes and reads it:
// - every channel 8 bits wide: one byte per channel in the order of the names, so
//   RGBA 8888 is the bytes R, G, B, A and RGB 888 the bytes R, G, B;
// - other widths: the channels packed into one little-endian word of 8, 16 or 32 bits, the
//   first channel in the most significant bits, so RGB 565 is R in bits 15-11, G in 10-5,
//   B in 4-0, and RGBA 5551 has alpha in bit 0.
// Channel 'i' (intensity) or 'l' (luminance) is the grey level round((R + G + B) / 3) and
// reads back as R = G = B; a missing alpha reads back as 255, missing colours as 0.
class PvrPixelFormat
{
public:
    enum CompressedFormat : quint32 {
        PVRTC_2bpp_RGB = 0,
        PVRTC_2bpp_RGBA = 1,
        PVRTC_4bpp_RGB = 2,
        PVRTC_4bpp_RGBA = 3,
        ETC1 = 6,
    };

    struct Channel
    {
        char name = 0;
        int bits = 0;
    };

    constexpr PvrPixelFormat() = default;
    constexpr explicit PvrPixelFormat(quint64 id) : m_id(id) {}
    static constexpr PvrPixelFormat compressed(CompressedFormat format) { return PvrPixelFormat(format); }
    static constexpr PvrPixelFormat channels(const char names[5], quint8 b0, quint8 b1 = 0, quint8 b2 = 0, quint8 b3 = 0)
    {
        return PvrPixelFormat(quint64(quint8(names[0])) | quint64(quint8(names[1])) << 8 | quint64(quint8(names[2])) << 16
                              | quint64(quint8(names[3])) << 24 | quint64(b0) << 32 | quint64(b1) << 40
                              | quint64(b2) << 48 | quint64(b3) << 56);
    }

    static const PvrPixelFormat RGBA8888;

    constexpr quint64 id() const { return m_id; }
    quint32 lowWord() const { return quint32(m_id); }
    quint32 highWord() const { return quint32(m_id >> 32); }
    bool operator==(const PvrPixelFormat& other) const { return m_id == other.m_id; }
    bool operator!=(const PvrPixelFormat& other) const { return m_id != other.m_id; }

    bool isCompressed() const { return highWord() == 0; }
    bool isPvrtc() const { return isCompressed() && lowWord() <= PVRTC_4bpp_RGBA; }
    bool isPvrtc2bpp() const { return lowWord() == PVRTC_2bpp_RGB || lowWord() == PVRTC_2bpp_RGBA; }
    bool isEtc1() const { return isCompressed() && lowWord() == ETC1; }

    // The used channels of an uncompressed format, at most four.
    int channelCount() const;
    Channel channel(int index) const;
    int bitsPerPixel() const;
    bool isBytePerChannel() const;

    // True for the formats this program converts to and from 8-bit RGBA: PVRTC, ETC1 (reading
    // only), and uncompressed formats of 8, 16, 24 or 32 bits per pixel whose channels are
    // r, g, b, a, i or l with 1 to 8 bits each.
    bool isSupported() const;

    // Bytes of one surface of width x height, or 0 when unsupported. PVRTC covers at least
    // 2 x 2 blocks (16 x 8 pixels at 2 bpp, 8 x 8 at 4 bpp).
    quint64 dataSize(quint32 width, quint32 height) const;

private:
    quint64 m_id = 0;
};

} // namespace UniversalImageLoader
