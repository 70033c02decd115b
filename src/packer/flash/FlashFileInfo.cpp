/*
 * Reads a movie file whole, replaces a compressed body with its inflated form and measures the
 * frame rectangle. The constructor runs the steps in a fixed order: read and check the signature,
 * inflate when it is CWS, then parse the rectangle, which relies on m_data being uncompressed by
 * then. Every failed check throws, so an object that was constructed has passed them.
 */
#include "FlashFileInfo.h"

#include "settings/core/Error.h"
#include "SwfInflater.h"

#include <QFile>

namespace {

constexpr int fixedHeaderSize = 8;
// Frame rate and frame count follow the frame rectangle.
constexpr int rateAndCountSize = 4;

Error notAFlashFile(const QString& fileName)
{
    return Error(40, QStringLiteral("%1 is not a flash file").arg(fileName));
}

Error failedToDecompress(const QString& fileName)
{
    return Error(40, QStringLiteral("Failed to decompress %1").arg(fileName));
}

// Works down from the highest byte, so the bytes 10 01 00 00 (hex) give 0x110, or 272. The caller
// makes sure that four bytes exist at the offset.
quint32 littleEndian32(const QByteArray& data, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data.at(offset + i));
    return value;
}

} // namespace

FlashFileInfo::FlashFileInfo(const QString& fileName)
{
    read(fileName);
}

void FlashFileInfo::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(22, QStringLiteral("Failed to read %1").arg(fileName));
    // Checked before reading, so that an oversized file is not pulled into memory. The second
    // check below covers a file that grew in the meantime.
    if (file.size() > maxMovieSize)
        throw Error(40, QStringLiteral("%1 is too large to import").arg(fileName));
    m_data = file.readAll();
    if (file.error() != QFileDevice::NoError || m_data.size() > maxMovieSize)
        throw Error(22, QStringLiteral("Failed to read %1").arg(fileName));

    const QByteArray signature = m_data.left(3);
    if (signature != "FWS" && signature != "CWS")
        throw notAFlashFile(fileName);
    // Also guarantees that bytes 4 to 7, the stated length read below, are there.
    if (m_data.size() < fixedHeaderSize)
        throw notAFlashFile(fileName);
    if (signature == "CWS")
        inflateBody(fileName, littleEndian32(m_data, 4));
    readFrameRect(fileName);
}

void FlashFileInfo::inflateBody(const QString& fileName, quint32 statedLength)
{
    if (statedLength < quint32(fixedHeaderSize) || statedLength > quint64(maxMovieSize))
        throw failedToDecompress(fileName);
    // The stated length includes the eight header bytes, which are never compressed; a value below
    // eight was refused above because it would make this negative.
    const qint64 bodyLength = qint64(statedLength) - fixedHeaderSize;
    QByteArray body;
    if (!SwfInflater::inflate(m_data.constData() + fixedHeaderSize, m_data.size() - fixedHeaderSize,
                              bodyLength, &body)
        || body.size() != bodyLength)
        throw failedToDecompress(fileName);
    // The header stays as it was, signature included, so offsets count the same way for both kinds
    // of file.
    m_data = m_data.left(fixedHeaderSize) + body;
}

void FlashFileInfo::readFrameRect(const QString& fileName)
{
    const QByteArray& data = m_data;
    if (data.size() <= fixedHeaderSize)
        throw notAFlashFile(fileName);
    const QByteArray rectBytes = data.mid(fixedHeaderSize);
    int position = 0;
    const int count = int(readBits(rectBytes, &position, 5));
    // A 5-bit field width and four fields of that width, rounded up to whole bytes: a width of 15
    // takes 65 bits, so 9 bytes, and the frame rate starts at offset 17.
    const int rectBytesUsed = (5 + 4 * count + 7) / 8;
    m_frameRateOffset = fixedHeaderSize + rectBytesUsed;
    if (m_frameRateOffset + rateAndCountSize > data.size())
        throw notAFlashFile(fileName);

    SwfStream stream(data, fixedHeaderSize, rectBytesUsed);
    m_frameRect = stream.rect();
    // Twenty units make one pixel, so a span of 11000 gives 550. The subtraction is done in 64
    // bits because the difference of two extreme coordinates may not fit an int.
    m_width = int((qint64(m_frameRect.xMax) - m_frameRect.xMin) / 20);
    m_height = int((qint64(m_frameRect.yMax) - m_frameRect.yMin) / 20);
}

quint32 FlashFileInfo::readBits(const QByteArray& data, int* bitPosition, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i, ++*bitPosition) {
        const int byteIndex = *bitPosition / 8;
        // Bit position 10 lies in byte 1 and is shifted down by 5.
        const int bit = byteIndex < data.size() ? (quint8(data.at(byteIndex)) >> (7 - *bitPosition % 8)) & 1 : 0;
        value = (value << 1) | quint32(bit);
    }
    return value;
}
