#pragma once

#include "PvrtcColour.h"
#include "PvrtcGrid.h"
#include "PvrtcModulation.h"
#include "imagelib/codecs/Image.h"

#include <QByteArray>

#include <array>
#include <vector>

namespace UniversalImageLoader {

// Encodes PVRTC 2 and 4 bpp in the layout PvrtcDecoder reads.
//
// Each block's colours start at the ends of the principal axis of the pixels it shapes (twice
// the block's size around its centre). Then, a few times over, every pixel gets its best
// modulation (per block the best of the modes) and every block's colours are solved by least
// squares for the pixels they shape, with the neighbours' colours fixed, and rounded to the
// nearest stored colours. Blocks two apart shape no common pixel, so each quarter of the
// blocks is solved in parallel.
//
// Colour errors of a pixel count in proportion to its alpha, unless the colours are
// premultiplied: then a transparent pixel's colour must come out black as well.
class PvrtcEncoder
{
public:
    struct Options
    {
        bool twoBpp = false;
        bool alpha = true; // false: opaque colours only, no punch-through
        bool premultiplied = false;
        int iterations = 8;
    };

    // The texture data; empty when the sides are not powers of two.
    static QByteArray encode(const Image& image, const Options& options);

private:
    using Rgba = std::array<float, 4>;

    struct BlockPixels
    {
        int count = 0;
        int x[32];
        int y[32];
        size_t index[32];
        Rgba a[32];
        Rgba b[32];
    };

    PvrtcEncoder(const Image& image, const Options& options);

    QByteArray run();
    template <class Function>
    void forEachBlockByClass(Function function);

    void initialiseBlock(int blockX, int blockY);
    void chooseModulation(int blockX, int blockY);
    float chooseModulation4bpp(const BlockPixels& pixels, int blockIndex);
    float chooseModulation2bpp(const BlockPixels& pixels, int blockIndex);
    float chooseAveragedModulation(const BlockPixels& pixels, PvrtcModulation::Kind averaging,
                                   std::array<quint8, 32>& indices);
    static bool isStored2bpp(int pixel);
    static quint32 averagingBits(quint32 modulation, PvrtcModulation::Kind averaging);
    void refineColours(int blockX, int blockY);
    QByteArray pack() const;

    BlockPixels blockPixels(int blockX, int blockY) const;
    void interpolate(int x, int y, Rgba& a, Rgba& b) const;
    // The weighted squared error of a pixel (an index into m_target) decoded with weight.
    float error(size_t pixel, const Rgba& a, const Rgba& b, int weight, bool punchThrough) const;
    size_t pixelIndex(int x, int y) const;
    const Rgba& target(int x, int y) const;
    float colourWeight(int x, int y) const;

    Options m_options;
    PvrtcGrid m_grid;
    std::vector<Rgba> m_target;
    std::vector<float> m_colourWeight;
    std::vector<PvrtcColour> m_colourA;
    std::vector<PvrtcColour> m_colourB;
    std::vector<quint8> m_modeFlag;
    std::vector<quint8> m_averaging; // 2 bpp blocks with the mode flag: a PvrtcModulation::Kind
    std::vector<quint8> m_index; // per pixel: the stored modulation bits
    PvrtcModulation m_modulation;
};

} // namespace UniversalImageLoader
