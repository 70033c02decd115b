#pragma once

// One combination of the trial search: zlib compression level, memory level and strategy, and
// the row filter (a QPNGOptimizer::DeltaFilter value).
struct PngTrialParams
{
    int compressionLevel = -1;
    int memoryLevel = -1;
    int strategy = -1;
    int filter = -1;

    bool operator==(const PngTrialParams& other) const
    {
        return compressionLevel == other.compressionLevel && memoryLevel == other.memoryLevel
            && strategy == other.strategy && filter == other.filter;
    }
};
