/*
 * Rebuilds an image from PVRTC blocks in two passes. The first reads every block's colour pair and
 * modulation word; the second blends the colours of four blocks for each pixel and mixes A and B
 * by the pixel's weight in eighths. resolveAverages must run between the passes, because an
 * averaged weight can depend on neighbouring blocks that have to be unpacked first.
 */
#include "PvrtcDecoder.h"

#include "PvrtcColour.h"
#include "PvrtcGrid.h"
#include "PvrtcModulation.h"

#include <vector>

namespace UniversalImageLoader {

namespace {

quint32 readLittleEndian32(const quint8* in)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 128 or more would
    // overflow when shifted by 24.
    return quint32(in[0]) | quint32(in[1]) << 8 | quint32(in[2]) << 16 | quint32(in[3]) << 24;
}

} // namespace

bool PvrtcDecoder::decode(const quint8* data, quint64 size, bool twoBpp, Image& image)
{
    if (!PvrtcGrid::isValidSize(image.width(), image.height()))
        return false;
    const PvrtcGrid grid(image.width(), image.height(), twoBpp);
    if (size < grid.dataSize())
        return false;

    std::vector<PvrtcColour> colourA(size_t(grid.blockCount()));
    std::vector<PvrtcColour> colourB(colourA.size());
    PvrtcModulation modulation(grid);
    for (int by = 0; by < grid.blocksY(); ++by) {
        for (int bx = 0; bx < grid.blocksX(); ++bx) {
            // Blocks lie in Morton order in the data, while the colour arrays are in row order,
            // which is how the neighbourhood's block numbers index them.
            const quint8* block = data + quint64(grid.mortonIndex(bx, by)) * 8;
            const quint32 modulationWord = readLittleEndian32(block);
            const quint32 colourWord = readLittleEndian32(block + 4);
            const size_t i = size_t(by * grid.blocksX() + bx);
            colourA[i] = PvrtcColour::fromBits(PvrtcColour::SlotA, quint16(colourWord & 0xFFFE));
            colourB[i] = PvrtcColour::fromBits(PvrtcColour::SlotB, quint16(colourWord >> 16));
            modulation.unpackBlock(bx, by, modulationWord, colourWord & 1);
        }
    }
    modulation.resolveAverages();

    // The sums stay whole until one rounded division. With A at 0 and B at 255 in all four blocks,
    // weight 4 gives 127.5, which becomes 128.
    const int denominator = grid.weightSum() * 8;
    for (int y = 0; y < int(image.height()); ++y) {
        Color32* line = image.scanLine(uint(y));
        for (int x = 0; x < int(image.width()); ++x) {
            const PvrtcGrid::Neighbourhood around = grid.neighbourhood(x, y);
            const int w = modulation.weight(x, y);
            int sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const PvrtcColour& a = colourA[size_t(around.block[k])];
                const PvrtcColour& b = colourB[size_t(around.block[k])];
                for (int c = 0; c < 4; ++c)
                    sum[c] += around.weight[k] * (a.value[c] * (8 - w) + b.value[c] * w);
            }
            int channel[4];
            for (int c = 0; c < 4; ++c)
                channel[c] = (sum[c] + denominator / 2) / denominator;
            // Punch-through clears alpha alone; the blended colour stays.
            if (modulation.kind(x, y) == PvrtcModulation::PunchThrough)
                channel[3] = 0;
            line[x] = Color32::fromRgba(quint8(channel[0]), quint8(channel[1]), quint8(channel[2]), quint8(channel[3]));
        }
    }
    return true;
}

} // namespace UniversalImageLoader
