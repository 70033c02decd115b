#pragma once

#include <QAtomicInteger>
#include <QtGlobal>

#include <png.h>

class QIODevice;

// Receives a PNG stream piece by piece (signature, chunk header, chunk data, chunk CRC), counts
// the IDAT and PLTE/tRNS bytes, drops digital signatures and joins all IDAT chunks into one.
// The joined chunk announces a length up front; when the data turns out longer or shorter the
// length field is rewritten, which needs a seekable device.
class PngChunkSink
{
public:
    enum Piece { Signature, ChunkHeader, ChunkData, ChunkCrc };
    enum class Status { Ok, IdatTooBig, WriteFailed, FinalizeFailed };

    // With an IDAT limit the stream is abandoned (IdatTooBig) once its IDAT data passes it.
    PngChunkSink(QIODevice* output, quint32 announcedIdatLength, const QAtomicInteger<quint32>* idatLimit = nullptr);

    Status write(Piece piece, png_const_bytep data, size_t length);
    // Closes a joined IDAT that no later chunk closed.
    Status finish();

    quint64 idatTotal() const { return m_idatTotal; }
    quint64 plteTrnsTotal() const { return m_plteTrnsTotal; }
    quint64 fileSize() const { return m_fileSize; }

private:
    Status writeHeader(png_const_bytep header);
    Status closeJoinedIdat();
    bool put(const void* data, size_t length);

    QIODevice* m_output;
    const QAtomicInteger<quint32>* m_idatLimit;
    quint32 m_announcedLength;
    bool m_writable = true;
    bool m_isIdat = false;
    bool m_joinedOpen = false;
    qint64 m_joinedHeaderPosition = 0;
    quint64 m_joinedLength = 0;
    unsigned long m_joinedCrc = 0;
    quint64 m_idatTotal = 0;
    quint64 m_plteTrnsTotal = 0;
    quint64 m_fileSize = 0;
};
