#pragma once

#include "SwfStream.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// The header of a movie file: the whole file, inflated when it is compressed, and the
// frame size. Throws Error 22 when the file cannot be read and Error 40 when it is no
// movie or its compressed body is damaged.
class FlashFileInfo
{
public:
    // Largest movie, after inflating, that is read.
    static constexpr qint64 maxMovieSize = 256 * 1024 * 1024;

    explicit FlashFileInfo(const QString& fileName);

    // Frame size in pixels; invalid (negative) when the frame rectangle is reversed.
    QSize size() const { return QSize(m_width, m_height); }
    SwfRect frameRect() const { return m_frameRect; }
    // The uncompressed file, header included.
    const QByteArray& data() const { return m_data; }
    // Offset of the frame rate, the first byte after the frame rectangle.
    int frameRateOffset() const { return m_frameRateOffset; }

    // The unsigned value of count bits from the bit position on (bit 0 is the most
    // significant bit of byte 0); moves the position past them. Bits beyond the data read
    // as 0; callers check the length first.
    static quint32 readBits(const QByteArray& data, int* bitPosition, int count);

private:
    void read(const QString& fileName);
    void inflateBody(const QString& fileName, quint32 statedLength);
    void readFrameRect(const QString& fileName);

    QByteArray m_data;
    int m_width = -1;
    int m_height = -1;
    SwfRect m_frameRect;
    int m_frameRateOffset = 0;
};
