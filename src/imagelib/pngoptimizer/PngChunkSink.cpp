/*
 * Filters a PNG stream on its way to a device, merging consecutive IDAT chunks into one and
 * leaving out signature chunks. The writer must deliver the pieces in file order, because each
 * chunk header sets the state that decides what happens to the data and CRC after it. The merged
 * chunk stays open until another chunk's header or finish() closes it with a CRC computed along
 * the way. Its length field is corrected at that point if the announced value was wrong.
 */
#include "PngChunkSink.h"

#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace {

bool hasType(png_const_bytep header, const char* type)
{
    return std::memcmp(header + 4, type, 4) == 0;
}

} // namespace

PngChunkSink::PngChunkSink(QIODevice* output, quint32 announcedIdatLength, const QAtomicInteger<quint32>* idatLimit)
    : m_output(output)
    , m_idatLimit(idatLimit)
    , m_announcedLength(announcedIdatLength)
{
}

PngChunkSink::Status PngChunkSink::write(Piece piece, png_const_bytep data, size_t length)
{
    switch (piece) {
    case Signature:
        return put(data, length) ? Status::Ok : Status::WriteFailed;
    case ChunkHeader:
        // A header must arrive whole, as four length bytes and four type bytes.
        return length == 8 ? writeHeader(data) : Status::WriteFailed;
    case ChunkData:
        if (m_isIdat) {
            // zlib's crc32 continues from the previous value, so the pieces of several IDAT chunks
            // yield one CRC over the joined data.
            m_joinedCrc = crc32(m_joinedCrc, data, uInt(length));
            m_joinedLength += length;
            return put(data, length) ? Status::Ok : Status::WriteFailed;
        }
        return !m_writable || put(data, length) ? Status::Ok : Status::WriteFailed;
    case ChunkCrc:
        // The joined IDAT gets its own CRC when it is closed.
        return m_isIdat || !m_writable || put(data, length) ? Status::Ok : Status::WriteFailed;
    }
    return Status::WriteFailed;
}

PngChunkSink::Status PngChunkSink::writeHeader(png_const_bytep header)
{
    const quint32 length = qFromBigEndian<quint32>(header);
    m_isIdat = hasType(header, "IDAT");
    // Clearing this flag suppresses the header here and then the data and CRC that follow it.
    m_writable = !hasType(header, "dSIG");
    if (m_isIdat) {
        m_idatTotal += length;
        // The declared length is counted before any of its data arrives: with a limit of 1000,
        // headers of 600 and 500 stop at the second one. Reaching the limit exactly is allowed.
        // The limit is read afresh at each IDAT header, so a change made meanwhile takes effect.
        if (m_idatLimit && m_idatTotal > m_idatLimit->loadRelaxed())
            return Status::IdatTooBig;
        // Headers of further IDAT chunks are swallowed; their data simply extends the open chunk.
        if (m_joinedOpen)
            return Status::Ok;
        m_joinedOpen = true;
        m_joinedHeaderPosition = m_output->pos();
        m_joinedLength = 0;
        // A PNG chunk's CRC covers the type and the data but not the length, so correcting the
        // length later does not invalidate it.
        m_joinedCrc = crc32(0L, header + 4, 4);
        uchar joinedHeader[8];
        qToBigEndian<quint32>(m_announcedLength, joinedHeader);
        std::memcpy(joinedHeader + 4, header + 4, 4);
        return put(joinedHeader, sizeof joinedHeader) ? Status::Ok : Status::WriteFailed;
    }
    // The 12 extra bytes are the chunk's length, type and CRC fields, four bytes each.
    if (hasType(header, "PLTE") || hasType(header, "tRNS"))
        m_plteTrnsTotal += quint64(length) + 12;
    // The joined chunk's CRC has to reach the device before the next chunk's header does.
    const Status closed = closeJoinedIdat();
    if (closed != Status::Ok)
        return closed;
    return !m_writable || put(header, 8) ? Status::Ok : Status::WriteFailed;
}

PngChunkSink::Status PngChunkSink::finish()
{
    return closeJoinedIdat();
}

PngChunkSink::Status PngChunkSink::closeJoinedIdat()
{
    if (!m_joinedOpen)
        return Status::Ok;
    m_joinedOpen = false;
    uchar crc[4];
    qToBigEndian<quint32>(quint32(m_joinedCrc), crc);
    if (!put(crc, sizeof crc))
        return Status::FinalizeFailed;
    if (m_joinedLength == m_announcedLength)
        return Status::Ok;
    // PNG limits a chunk length to 2^31 - 1, and a sequential device cannot go back to the length
    // field.
    if (m_joinedLength > 0x7FFFFFFF || m_output->isSequential())
        return Status::FinalizeFailed;
    const qint64 end = m_output->pos();
    uchar length[4];
    qToBigEndian<quint32>(quint32(m_joinedLength), length);
    // The final seek returns to the end so that the next chunk is appended. These four bytes
    // replace existing ones and bypass put(), which keeps m_fileSize correct.
    const bool patched = m_output->seek(m_joinedHeaderPosition) && m_output->write(reinterpret_cast<const char*>(length), 4) == 4
        && m_output->seek(end);
    return patched ? Status::Ok : Status::FinalizeFailed;
}

bool PngChunkSink::put(const void* data, size_t length)
{
    if (m_output->write(static_cast<const char*>(data), qint64(length)) != qint64(length))
        return false;
    m_fileSize += length;
    return true;
}
