#pragma once

#include "PngOptimizerImage.h"

#include <functional>
#include <vector>

// Lossless reductions of a decoded PNG image, made in place: every pixel keeps its colour and
// opacity. A mask of Reduction bits says which ones are allowed; each step returns the ones made.
class PngImageReducer
{
public:
    enum Reduction {
        SixteenToEightBits = 0x001,
        PaletteBitDepth = 0x002,
        RgbToGrey = 0x004,
        DropAlpha = 0x008,
        RgbToPalette = 0x010,
        GreyToPalette = 0x040,
        PaletteToGrey = 0x080,
        PaletteTrimming = 0x200,
        All = 0x3FF,
        BitDepthGroup = 0x003,
        ColorTypeGroup = 0x0FC,
        PaletteGroup = 0x300
    };

    // Receives the reducer's complaints about inconsistent input (the engine marks the input
    // as erroneous).
    using WarningHandler = std::function<void(const char* message)>;

    explicit PngImageReducer(PngOptimizerImage& image, WarningHandler warn = {});

    int reduceImage(int mask);
    int analyzeBits(int mask) const;
    int reduceBits(int mask);
    int reducePalette(int mask);
    int reducePaletteBitDepth(int mask);
    int reduceToPalette(int mask);

private:
    struct PaletteEntry
    {
        png_byte red, green, blue, alpha;
    };
    class PaletteBuilder;

    void warn(const char* message) const;
    bool criticalInfoComplete() const;
    bool analyzeRows(int& candidates) const;
    void rewriteRowsForBits(int reductions);
    void reduceChunksForBits(int reductions);
    std::vector<bool> usedPaletteIndices() const;
    void convertPaletteToGrey(int greyKey);
    void alphaRow(png_const_bytep row, std::vector<png_byte>& alpha) const;

    PngOptimizerImage& m_image;
    WarningHandler m_warn;
};
