/*
 * Decodes little-endian numbers, strings and bit fields from a window of a byte array. Numbers and
 * byte runs pass through ensure(), which drops leftover bits and checks the length, while bit
 * reads use up one buffered byte at a time. Nothing here clears the failed flag once it is set, so
 * a caller can read a whole record and test it once. Rectangles, matrices and colour transforms
 * align the stream when done.
 */
#include "SwfStream.h"

SwfStream::SwfStream(const QByteArray& data)
    : SwfStream(data, 0, data.size())
{
}

SwfStream::SwfStream(const QByteArray& data, int offset, int length)
    : m_data(data)
{
    // Comparing length with the space behind offset avoids the sum offset + length, which could
    // overflow. A rejected window stays empty, with position and end at 0.
    if (offset < 0 || length < 0 || offset > data.size() || length > data.size() - offset) {
        m_failed = true;
        return;
    }
    m_position = offset;
    m_end = offset + length;
}

bool SwfStream::ensure(int bytes)
{
    align();
    if (m_failed || bytes < 0 || bytes > m_end - m_position) {
        m_failed = true;
        return false;
    }
    return true;
}

SwfStream SwfStream::take(int length)
{
    if (!ensure(length)) {
        SwfStream broken;
        broken.m_failed = true;
        return broken;
    }
    // Offsets count from the start of the whole array, so position() of the part does too.
    // QByteArray shares its data, so no bytes are copied.
    SwfStream part(m_data, m_position, length);
    m_position += length;
    return part;
}

void SwfStream::skip(int length)
{
    if (ensure(length))
        m_position += length;
}

quint8 SwfStream::u8()
{
    if (!ensure(1))
        return 0;
    return quint8(m_data.at(m_position++));
}

quint16 SwfStream::u16()
{
    if (!ensure(2))
        return 0;
    const quint16 low = quint8(m_data.at(m_position));
    const quint16 high = quint8(m_data.at(m_position + 1));
    m_position += 2;
    // The bytes 0x34 0x12 give 0x1234.
    return quint16(low | (high << 8));
}

quint32 SwfStream::u32()
{
    // Separate statements fix the order of the two reads; within one expression it would be
    // unspecified.
    const quint32 low = u16();
    const quint32 high = u16();
    return low | (high << 16);
}

qint16 SwfStream::s16()
{
    return qint16(u16());
}

QByteArray SwfStream::bytes(int length)
{
    if (!ensure(length))
        return QByteArray();
    const QByteArray result = m_data.mid(m_position, length);
    m_position += length;
    return result;
}

QByteArray SwfStream::rest()
{
    return bytes(remaining());
}

QByteArray SwfStream::string()
{
    align();
    const int terminator = m_data.indexOf('\0', m_position);
    // The search covers the whole array, so a terminator found behind the window must be refused.
    if (terminator < 0 || terminator >= m_end) {
        m_failed = true;
        m_position = m_end;
        return QByteArray();
    }
    const QByteArray result = m_data.mid(m_position, terminator - m_position);
    m_position = terminator + 1;
    return result;
}

quint32 SwfStream::bits(int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        if (m_bitsLeft == 0) {
            if (m_failed || m_position >= m_end) {
                // Running out discards the bits gathered so far and returns 0.
                m_failed = true;
                return 0;
            }
            m_bitBuffer = quint8(m_data.at(m_position++));
            m_bitsLeft = 8;
        }
        --m_bitsLeft;
        value = (value << 1) | quint32((m_bitBuffer >> m_bitsLeft) & 1);
    }
    return value;
}

qint32 SwfStream::signedBits(int count)
{
    if (count <= 0)
        return 0;
    const quint32 value = bits(count);
    // Copies the sign bit into the upper bits: the 5 bits 11110 are 30, and 30 | ~31 is -2. A
    // width of 32 is left out, as it needs no extension and the shift by 32 would be undefined.
    if (count < 32 && (value & (1u << (count - 1))))
        return qint32(value | ~((1u << count) - 1));
    return qint32(value);
}

double SwfStream::fixedBits(int count)
{
    return signedBits(count) / 65536.0;
}

double SwfStream::fixed8()
{
    return s16() / 256.0;
}

void SwfStream::align()
{
    m_bitsLeft = 0;
}

SwfRect SwfStream::rect()
{
    SwfRect r;
    const int count = int(bits(5));
    r.xMin = signedBits(count);
    r.xMax = signedBits(count);
    r.yMin = signedBits(count);
    r.yMax = signedBits(count);
    align();
    return r;
}

QTransform SwfStream::matrix()
{
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotateSkew0 = 0.0;
    double rotateSkew1 = 0.0;
    if (bits(1)) {
        const int count = int(bits(5));
        scaleX = fixedBits(count);
        scaleY = fixedBits(count);
    }
    if (bits(1)) {
        const int count = int(bits(5));
        rotateSkew0 = fixedBits(count);
        rotateSkew1 = fixedBits(count);
    }
    // The translation has no presence bit; a width of 0 makes both parts 0.
    const int count = int(bits(5));
    const qint32 translateX = signedBits(count);
    const qint32 translateY = signedBits(count);
    align();
    return QTransform(scaleX, rotateSkew0, rotateSkew1, scaleY, translateX, translateY);
}

QColor SwfStream::rgb()
{
    const int red = u8();
    const int green = u8();
    const int blue = u8();
    return QColor(red, green, blue);
}

QColor SwfStream::rgba()
{
    const int red = u8();
    const int green = u8();
    const int blue = u8();
    const int alpha = u8();
    return QColor(red, green, blue, alpha);
}

SwfColorTransform SwfStream::colorTransform(bool withAlpha)
{
    SwfColorTransform transform;
    // The add flag comes first, yet the multiply values are stored ahead of the add values.
    const bool hasAdd = bits(1);
    const bool hasMultiply = bits(1);
    const int count = int(bits(4));
    const int channels = withAlpha ? 4 : 3;
    if (hasMultiply) {
        for (int c = 0; c < channels; ++c)
            transform.multiply[c] = signedBits(count);
    }
    if (hasAdd) {
        for (int c = 0; c < channels; ++c)
            transform.add[c] = signedBits(count);
    }
    align();
    return transform;
}
