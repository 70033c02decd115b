#pragma once

#include <QtGlobal>

// What reading the input stream found out.
struct PngInputStatus
{
    bool pngDataAtOffset0 = false;
    bool hasPngDatastream = false;
    bool beganWithSignature = false;
    bool digitalSignature = false;
    bool severalImages = false;     // an "fdAT" chunk
    bool apngChunks = false;
    bool idatSplit = false;
    bool inputErrors = false;       // libpng complained while reading
    bool newIdatNeeded = false;
    quint64 fileSize = 0;
    quint64 idatTotal = 0;          // data bytes of all IDAT chunks
    quint64 plteTrnsTotal = 0;      // PLTE and tRNS chunks, 12 bytes of framing included
};
