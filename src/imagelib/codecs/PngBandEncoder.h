#pragma once

#include "imagelib/ThreadHandOver.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVector>

#include <exception>
#include <functional>

// Writes a 32-bit image as an 8-bit RGBA PNG, band by band from the top, so that the
// whole image never has to exist at once. Every band is fetched, filtered and compressed
// on the thread pool as a piece of one zlib stream, primed with the end of the band
// before it, so the file stays about as small as a single-threaded encoder's; the pieces
// go to the sink in order while later bands are still being compressed.
class PngBandEncoder
{
public:
    // Receives the file's bytes in order, a few chunks at a time; false stops the encoding.
    using Sink = std::function<bool(const QByteArray&)>;
    // Rows [top, top + count) of the image, as wide as the image. Called on pool threads,
    // several at once; a null image stops the encoding, and so does an exception, which
    // write() throws again.
    using RowSource = std::function<QImage(int top, int count)>;

    PngBandEncoder(const QSize& size, int dotsPerMetreX, int dotsPerMetreY, Sink sink);
    PngBandEncoder(const PngBandEncoder&) = delete;
    PngBandEncoder& operator=(const PngBandEncoder&) = delete;

    // Hands the whole file to the sink, bandRows rows per band (0: a size that keeps every
    // core busy). False, and the file is incomplete, when the image is empty or the source
    // or the sink stopped the encoding.
    bool write(const RowSource& source, int bandRows = 0);

    // The whole file; empty for an empty image.
    static QByteArray encode(const QImage& image);

private:
    struct Piece
    {
        bool complete = false;
        std::exception_ptr failure; // what the source threw
        QByteArray data;
        quint32 adler = 1;
        qint64 length = 0;
    };
    Piece compressBand(const RowSource& source, int top, int count) const;
    // From the top down; bandRows each when bandRows > 0.
    QVector<int> bandHeights(int bandRows) const;
    QByteArray fileStart() const;

    QSize m_size;
    int m_dotsPerMetreX;
    int m_dotsPerMetreY;
    Sink m_sink;
    ThreadHandOver m_handOver;
};
