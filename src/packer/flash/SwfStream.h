#pragma once

#include "SwfColorTransform.h"

#include <QByteArray>
#include <QColor>
#include <QTransform>

// Twip rectangle as stored in a movie (RECT record).
struct SwfRect
{
    qint32 xMin = 0;
    qint32 xMax = 0;
    qint32 yMin = 0;
    qint32 yMax = 0;
};

// Reads the byte and bit fields of a movie from a window of a byte array. Reading past the
// end of the window never touches memory outside it: it yields zeros and sets the failed
// state, which the caller checks once a record is complete.
class SwfStream
{
public:
    SwfStream() = default;
    explicit SwfStream(const QByteArray& data);
    SwfStream(const QByteArray& data, int offset, int length);

    bool failed() const { return m_failed; }
    // Marks the record being read as invalid.
    void fail() { m_failed = true; }
    bool atEnd() const { return m_position >= m_end; }
    int position() const { return m_position; }
    int remaining() const { return m_end - m_position; }
    const QByteArray& data() const { return m_data; }

    // A stream over the next length bytes; this stream moves past them. Fails (and
    // returns an empty, failed stream) when fewer bytes are left.
    SwfStream take(int length);
    void skip(int length);

    quint8 u8();
    quint16 u16();
    quint32 u32();
    qint16 s16();
    QByteArray bytes(int length);
    QByteArray rest();
    // A null-terminated string, without the terminator.
    QByteArray string();

    // Bit fields are read from the most significant bit of each byte first; the next byte
    // read starts at a byte boundary again.
    quint32 bits(int count);
    qint32 signedBits(int count);
    // 16.16 fixed-point number in count bits.
    double fixedBits(int count);
    // 8.8 fixed-point number in a signed 16-bit field.
    double fixed8();
    void align();

    SwfRect rect();
    QTransform matrix();
    QColor rgb();
    QColor rgba();
    SwfColorTransform colorTransform(bool withAlpha);

private:
    bool ensure(int bytes);

    QByteArray m_data;
    int m_position = 0;
    int m_end = 0;
    int m_bitBuffer = 0;
    int m_bitsLeft = 0;
    bool m_failed = false;
};
