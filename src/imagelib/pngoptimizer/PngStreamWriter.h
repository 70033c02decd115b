#pragma once

#include "PngOptimizerImage.h"
#include "PngTrialParams.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// The outcome of encoding the image once.
struct PngEncoding
{
    QByteArray stream;          // the whole PNG file, IDAT joined into one chunk
    quint64 idatTotal = 0;
    quint64 plteTrnsTotal = 0;
    bool tooBig = false;        // abandoned: the IDAT data passed the limit
    QString error;              // set when the encoding failed
    QStringList warnings;
};

// Writes PNG streams: encodings of the optimiser's image with given zlib and filter settings,
// and copies of an input stream with its IDAT chunks joined.
class PngStreamWriter
{
public:
    PngStreamWriter(const PngOptimizerImage& image, int windowBits);

    // Safe to call from several threads at once: the image is only read.
    PngEncoding encode(const PngTrialParams& params, const QAtomicInteger<quint32>* idatLimit) const;

    struct CopyTotals
    {
        quint64 idatTotal = 0;
        quint64 plteTrnsTotal = 0;
        quint64 fileSize = 0;
    };
    // Throws PngOptimizerFailure.
    static CopyTotals copyStream(QIODevice* input, QIODevice* output, quint32 idatLength);

    static int libpngFilterFlags(int deltaFilter);

private:
    const PngOptimizerImage& m_image;
    int m_windowBits;
};
