#pragma once

#include <QtGlobal>
#include <QRgb>

#include <vector>

namespace UniversalImageLoader {

// One pixel in the byte order blue, green, red, alpha.
struct Color32
{
    quint8 b = 0;
    quint8 g = 0;
    quint8 r = 0;
    quint8 a = 0;

    static Color32 fromRgba(quint8 red, quint8 green, quint8 blue, quint8 alpha)
    {
        Color32 c;
        c.r = red;
        c.g = green;
        c.b = blue;
        c.a = alpha;
        return c;
    }
    static Color32 fromRgb(QRgb rgb) { return fromRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(rgb)); }
    QRgb toRgb() const { return qRgba(r, g, b, a); }
    // Channel 0 red, 1 green, 2 blue, 3 alpha: the order image files store them in.
    void setChannel(int channel, quint8 value)
    {
        quint8* const channels[] = {&r, &g, &b, &a};
        *channels[qBound(0, channel, 3)] = value;
    }
    bool operator==(const Color32& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};
static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes");

// The pixel buffer the format codecs read into and write from: width x height x depth
// colours, row by row from the top. Sizes are capped so that a file cannot make us
// allocate more than MaxPixels colours.
class Image
{
public:
    enum Format { Format_RGB = 0, Format_ARGB = 1 };

    static constexpr quint64 MaxPixels = quint64(64) * 1024 * 1024;

    // True when a width x height x depth image is non-empty and within MaxPixels.
    static bool isAcceptableSize(quint64 width, quint64 height, quint64 depth = 1);

    Image() = default;
    // An image of that size in ARGB format, or an empty one when the size is not acceptable.
    Image(uint width, uint height, uint depth = 1);
    virtual ~Image();

    // Resizes to width x height x depth (contents cleared to zero). Refuses sizes that are
    // not acceptable, leaving the image empty, and returns false then.
    bool allocate(uint width, uint height, uint depth = 1);
    // For an image the program composed itself and is about to write: any non-empty size.
    // MaxPixels protects readers against hostile files and does not apply here.
    bool allocateComposed(uint width, uint height);

    uint width() const { return m_width; }
    uint height() const { return m_height; }
    uint depth() const { return m_depth; }
    quint64 pixelCount() const { return m_pixels.size(); }
    Format format() const { return m_format; }
    void setFormat(Format format) { m_format = format; }

    Color32* pixels() { return m_pixels.data(); }
    const Color32* pixels() const { return m_pixels.data(); }
    Color32* scanLine(uint y) { return m_pixels.data() + quint64(y) * m_width; }
    const Color32* scanLine(uint y) const { return m_pixels.data() + quint64(y) * m_width; }
    Color32& pixel(uint x, uint y) { return scanLine(y)[x]; }
    const Color32& pixel(uint x, uint y) const { return scanLine(y)[x]; }

private:
    uint m_width = 0;
    uint m_height = 0;
    uint m_depth = 0;
    Format m_format = Format_ARGB;
    std::vector<Color32> m_pixels;
};

} // namespace UniversalImageLoader
