#pragma once

// Builds PNG files byte by byte for the optimiser tests and takes them apart again, with zlib
// only, so that the tests do not depend on the code under test.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

struct PngTestChunk
{
    QByteArray type;
    QByteArray data;
    bool crcValid = false;
};

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4)));
    QByteArray crcBytes(4, '\0');
    qToBigEndian<quint32>(crc, crcBytes.data());
    return chunk + crcBytes;
}

inline QByteArray pngSignature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

class PngTestFile
{
public:
    PngTestFile(int width, int height, int bitDepth, int colorType)
        : m_width(width), m_height(height), m_bitDepth(bitDepth), m_colorType(colorType)
    {
    }

    // One row of samples as stored (packed for depths below 8, big-endian for 16), after
    // its filter type byte.
    PngTestFile& addRow(const QByteArray& samples, int filterType = 0)
    {
        m_rows += char(filterType);
        m_rows += samples;
        return *this;
    }
    // Adds every row, pixel by pixel.
    PngTestFile& fill(const std::function<QByteArray(int x, int y)>& pixel)
    {
        for (int y = 0; y < m_height; ++y) {
            QByteArray row;
            for (int x = 0; x < m_width; ++x)
                row += pixel(x, y);
            addRow(row);
        }
        return *this;
    }
    PngTestFile& addChunk(const QByteArray& type, const QByteArray& data)
    {
        m_before += pngChunk(type, data);
        return *this;
    }
    PngTestFile& addTrailingChunk(const QByteArray& type, const QByteArray& data)
    {
        m_after += pngChunk(type, data);
        return *this;
    }
    // Filters row y with filter type y % 5 (the rows stay as added, with filter byte 0,
    // until the file is built), so that a reader meets every filter.
    PngTestFile& cycleFilters()
    {
        m_cycleFilters = true;
        return *this;
    }
    // Marks the file as interlaced; the rows are not rearranged, so only its header is valid.
    PngTestFile& markInterlaced()
    {
        m_interlaced = true;
        return *this;
    }
    // Splits the image data into IDAT chunks of these sizes (the last takes the rest).
    PngTestFile& splitIdat(const QList<int>& sizes)
    {
        m_idatSizes = sizes;
        return *this;
    }

    QByteArray idatData() const
    {
        const QByteArray rows = m_cycleFilters ? filteredRows() : m_rows;
        uLongf size = compressBound(uLong(rows.size()));
        QByteArray compressed(int(size), '\0');
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(rows.constData()),
                  uLong(rows.size()), 9);
        compressed.resize(int(size));
        return compressed;
    }

    QByteArray build() const
    {
        QByteArray ihdr(13, '\0');
        qToBigEndian<quint32>(quint32(m_width), ihdr.data());
        qToBigEndian<quint32>(quint32(m_height), ihdr.data() + 4);
        ihdr[8] = char(m_bitDepth);
        ihdr[9] = char(m_colorType);
        ihdr[12] = char(m_interlaced ? 1 : 0);
        QByteArray file = pngSignature() + pngChunk("IHDR", ihdr) + m_before;
        const QByteArray data = idatData();
        int offset = 0;
        for (int size : m_idatSizes) {
            file += pngChunk("IDAT", data.mid(offset, size));
            offset += size;
        }
        file += pngChunk("IDAT", data.mid(offset));
        return file + m_after + pngChunk("IEND", QByteArray());
    }

private:
    // The rows with filter type y % 5, straight from the format's definition.
    QByteArray filteredRows() const
    {
        static const int channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
        const int bitsPerPixel = channelsOf[m_colorType] * m_bitDepth;
        const int bpp = std::max(1, bitsPerPixel / 8);
        const int rowBytes = m_height > 0 ? m_rows.size() / m_height - 1 : 0;
        QByteArray out;
        QByteArray above(rowBytes, '\0');
        for (int y = 0; y < m_height; ++y) {
            const QByteArray row = m_rows.mid(y * (rowBytes + 1) + 1, rowBytes);
            const int type = y % 5;
            out += char(type);
            for (int i = 0; i < rowBytes; ++i) {
                const int x = uchar(row[i]);
                const int a = i >= bpp ? uchar(row[i - bpp]) : 0;
                const int b = uchar(above[i]);
                const int c = i >= bpp ? uchar(above[i - bpp]) : 0;
                int predicted = 0;
                if (type == 1)
                    predicted = a;
                else if (type == 2)
                    predicted = b;
                else if (type == 3)
                    predicted = (a + b) / 2;
                else if (type == 4) {
                    const int p = a + b - c;
                    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                }
                out += char(uchar(x - predicted));
            }
            above = row;
        }
        return out;
    }

    int m_width, m_height, m_bitDepth, m_colorType;
    bool m_cycleFilters = false;
    bool m_interlaced = false;
    QByteArray m_rows;
    QByteArray m_before;
    QByteArray m_after;
    QList<int> m_idatSizes;
};

inline QList<PngTestChunk> pngChunks(const QByteArray& file)
{
    QList<PngTestChunk> chunks;
    int offset = 8;
    while (offset + 12 <= file.size()) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + offset);
        if (offset + 12 + qint64(length) > file.size())
            break;
        PngTestChunk chunk;
        chunk.type = file.mid(offset + 4, 4);
        chunk.data = file.mid(offset + 8, int(length));
        const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(file.constData() + offset + 4), uInt(length + 4)));
        chunk.crcValid = crc == qFromBigEndian<quint32>(file.constData() + offset + 8 + length);
        chunks.append(chunk);
        offset += 12 + int(length);
    }
    return chunks;
}

inline QList<QByteArray> pngChunkTypes(const QByteArray& file)
{
    QList<QByteArray> types;
    for (const PngTestChunk& chunk : pngChunks(file))
        types.append(chunk.type);
    return types;
}

// Bit depth and colour type from IHDR.
inline QPair<int, int> pngFormat(const QByteArray& file)
{
    const QByteArray ihdr = pngChunks(file).value(0).data;
    return qMakePair(int(uchar(ihdr.at(8))), int(uchar(ihdr.at(9))));
}

// Pixels as Qt's own reader decodes them, at 16 bits per channel so that nothing is rounded.
inline QImage decodedPixels(const QByteArray& file)
{
    return QImage::fromData(file, "PNG").convertToFormat(QImage::Format_RGBA64);
}

#include "imagelib/pngoptimizer/PngOptimizerEngine.h"

// Runs the optimiser's engine over a PNG held in memory.
inline QByteArray optimizePng(PngOptimizerEngine& engine, const QByteArray& input, QString* error = nullptr)
{
    QByteArray out;
    const QString result = engine.optimize(input, out);
    if (error)
        *error = result;
    return out;
}

inline PngOptimizerOptions presetOptions(int level)
{
    PngOptimizerOptions options;
    options.presetLevel = level;
    return options;
}
