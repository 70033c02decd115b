/*
 * Walks a byte array with one position that moves only after a bounds check. It keeps a pointer
 * into the array without copying, so the array must outlive the reader and stay unchanged.
 */
#include "ByteReader.h"

ByteReader::ByteReader(const QByteArray& data)
    : m_data(reinterpret_cast<const uchar*>(data.constData()))
    , m_size(quint64(data.size()))
{
}

// Returns m_ok rather than the result of this check, so after one failure even a read that would
// fit is refused.
bool ByteReader::require(quint64 count)
{
    if (!has(count))
        m_ok = false;
    return m_ok;
}

quint8 ByteReader::u8()
{
    if (!require(1))
        return 0;
    return m_data[m_position++];
}

quint16 ByteReader::u16le()
{
    if (!require(2))
        return 0;
    const quint16 value = quint16(m_data[m_position] | (m_data[m_position + 1] << 8));
    m_position += 2;
    return value;
}

quint16 ByteReader::u16be()
{
    if (!require(2))
        return 0;
    const quint16 value = quint16((m_data[m_position] << 8) | m_data[m_position + 1]);
    m_position += 2;
    return value;
}

// Reads two halves, high first: 00 01 00 02 gives 65538. With only two bytes left the high half is
// still consumed and ok() turns false.
quint32 ByteReader::u32be()
{
    const quint32 high = u16be();
    const quint32 low = u16be();
    return (high << 16) | low;
}

int ByteReader::nextByte()
{
    if (atEnd())
        return -1;
    return m_data[m_position++];
}

int ByteReader::peekByte() const
{
    return atEnd() ? -1 : m_data[m_position];
}

bool ByteReader::skip(quint64 count)
{
    if (!require(count))
        return false;
    m_position += count;
    return true;
}

const uchar* ByteReader::take(quint64 count)
{
    if (!require(count))
        return nullptr;
    const uchar* start = m_data + m_position;
    m_position += count;
    return start;
}
