#pragma once

#include <QtGlobal>

// What a save of the PNG optimiser may do. Sets are bit masks: bit n selects value n.
struct PngOptimizerOptions
{
    int interlace = 0;             // 0 none, 1 Adam7
    int noBitDepthReduction = 0;
    int noColorTypeReduction = 0;
    int noPaletteReduction = 0;
    int noIDATRecoding = 0;        // 1 keeps the input's image data (the stream is copied)
    int presetLevel = 0;           // below 0: no preset sets of its own
    quint32 compressionLevels = 0;
    quint32 memoryLevels = 0;
    quint32 strategies = 0;        // 0 default, 1 filtered, 2 Huffman only, 3 run-length
    quint32 filters = 0;           // by QPNGOptimizer::DeltaFilter value
    quint16 windowBits = 0;        // for strategies 0 and 1; 0 keeps the library's default
};
