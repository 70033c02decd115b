#pragma once

#include <QByteArray>

// Bounds-checked reading of a file's bytes. A read past the end returns zero and makes
// ok() false for good, so a decoder may read a whole header and check once.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray& data);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_position >= m_size; }
    quint64 position() const { return m_position; }
    quint64 remaining() const { return m_size - m_position; }
    bool has(quint64 count) const { return count <= remaining(); }

    quint8 u8();
    quint16 u16le();
    quint16 u16be();
    quint32 u32be();
    // The next byte (0-255), or -1 at the end; neither counts as a failure.
    int nextByte();
    int peekByte() const;
    bool skip(quint64 count);
    // count bytes starting at the current position, or null when fewer remain.
    const uchar* take(quint64 count);

private:
    bool require(quint64 count);

    const uchar* m_data;
    quint64 m_size;
    quint64 m_position = 0;
    bool m_ok = true;
};
