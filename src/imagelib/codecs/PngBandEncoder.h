#pragma once

#include "imagelib/ThreadHandOver.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>

#include <functional>

// Writes a 32-bit image as an 8-bit RGBA PNG, band by band from the top, so that the
// whole image never has to exist at once. Each band's rows are filtered (per row the
// filter with the smallest sum of absolute differences) and compressed on the thread
// pool as a piece of one zlib stream, primed with the end of the band before it, so
// the file stays about as small as a single-threaded encoder's.
class PngBandEncoder
{
public:
    // Receives the file's bytes in order, a few chunks at a time.
    using Sink = std::function<void(const QByteArray&)>;

    PngBandEncoder(const QSize& size, int dotsPerMetreX, int dotsPerMetreY, Sink sink);
    ~PngBandEncoder();
    PngBandEncoder(const PngBandEncoder&) = delete;
    PngBandEncoder& operator=(const PngBandEncoder&) = delete;

    // The next rows of the image, as wide as the image.
    void addRows(const QImage& rows);
    // Hands the rest of the file to the sink; false (and the file is incomplete) when
    // fewer rows than the image's height were added.
    bool finish();

    // The whole file; empty for an empty image.
    static QByteArray encode(const QImage& image);

private:
    struct Band;
    struct Piece
    {
        QByteArray data;
        quint32 adler = 1;
        qint64 length = 0;
    };
    static Piece compressBand(const Band& band, int rowLength);
    void collectFinished(bool all);
    void passOn();

    QSize m_size;
    int m_rowsAdded = 0;
    QByteArray m_tail; // the last RGBA rows added
    bool m_tailStartsImage = true;
    quint32 m_adler = 1;
    QList<QFuture<Piece>> m_pending; // compressed bands, in order
    ThreadHandOver m_handOver;
    QByteArray m_file; // chunks not yet handed to the sink
    Sink m_sink;
    int m_maxPending;
};
