#pragma once

#include "PngInputStatus.h"
#include "PngOptimizerImage.h"

class PngOptimizerLog;
class QIODevice;

// Reads a PNG stream with libpng into the optimiser's image, without transformations. Chunks
// that the reductions do not touch are kept raw, so that they reach the output unchanged.
class PngStreamReader
{
public:
    PngStreamReader(QIODevice* input, PngInputStatus& status, PngOptimizerLog& log);

    // Throws PngOptimizerFailure. Damage met after the rows exist is only a warning (the input
    // is then marked as erroneous); damage before that is a failure.
    void read(PngOptimizerImage& image);

    // The libpng read callback's work; public for the callback only.
    bool readData(png_structp png, png_bytep data, size_t length);
    void warn(const char* message);
    char failure[256] = {0};

private:
    void countChunk(png_structp png, png_const_bytep header);
    void handleChunk(png_structp png, png_const_bytep type);
    void loadImageInfo(png_structp png, png_infop info, PngOptimizerImage& image) const;

    QIODevice* m_input;
    PngInputStatus& m_status;
    PngOptimizerLog& m_log;
    bool m_firstRead = true;
    int m_idatChunks = 0;
};
