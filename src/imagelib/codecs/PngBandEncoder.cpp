#include "PngBandEncoder.h"

#include <QThreadPool>
#include <QtConcurrent>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

// Level 8 keeps the file within a fraction of a percent of level 9 at a third of the time.
constexpr int CompressionLevel = 8;
constexpr int WindowSize = 32768;

enum Filter { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

int paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// RGBA bytes of one row of a 32-bit ARGB image.
void toRgba(const QRgb* pixels, int width, uchar* out)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        out[4 * x] = uchar(qRed(p));
        out[4 * x + 1] = uchar(qGreen(p));
        out[4 * x + 2] = uchar(qBlue(p));
        out[4 * x + 3] = uchar(qAlpha(p));
    }
}

// Filters one row into out (without the filter byte); returns the sum of the filtered
// bytes read as signed values, the usual measure for choosing a row's filter.
template<int filter>
quint64 filterRow(const uchar* row, const uchar* previous, int length, uchar* out)
{
    constexpr int bpp = 4;
    quint64 sum = 0;
    for (int i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous[i];
        int predicted = 0;
        if (filter == Sub)
            predicted = a;
        else if (filter == Up)
            predicted = b;
        else if (filter == Average)
            predicted = (a + b) / 2;
        else if (filter == Paeth)
            predicted = paethPredictor(a, b, i >= bpp ? previous[i - bpp] : 0);
        const uchar value = uchar(row[i] - predicted);
        out[i] = value;
        sum += value < 128 ? value : 256 - value;
    }
    return sum;
}

// The filtered rows: per row the filter byte and the row filtered with the filter of
// the smallest sum (the earlier filter on a tie). previous is the row above the first.
QByteArray filterRows(const uchar* rows, int count, const uchar* previous, int rowLength)
{
    using RowFilter = quint64 (*)(const uchar*, const uchar*, int, uchar*);
    static const RowFilter filters[] = {filterRow<Sub>, filterRow<Up>, filterRow<Average>, filterRow<Paeth>};
    QByteArray filtered(count * (rowLength + 1), Qt::Uninitialized);
    QByteArray trial(rowLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(filtered.data());
    for (int r = 0; r < count; ++r) {
        const uchar* row = rows + qsizetype(r) * rowLength;
        const uchar* above = r == 0 ? previous : row - rowLength;
        uchar* target = out + qsizetype(r) * (rowLength + 1);
        quint64 bestSum = filterRow<None>(row, above, rowLength, target + 1);
        target[0] = None;
        for (int filter = Sub; filter <= Paeth; ++filter) {
            const quint64 sum = filters[filter - 1](row, above, rowLength, reinterpret_cast<uchar*>(trial.data()));
            if (sum < bestSum) {
                bestSum = sum;
                target[0] = uchar(filter);
                std::copy_n(trial.constData(), rowLength, reinterpret_cast<char*>(target + 1));
            }
        }
    }
    return filtered;
}

// A piece of a zlib stream: raw deflate data that ends on a byte boundary (or ends the
// stream), primed with the bytes that come before it.
QByteArray deflatePiece(const QByteArray& data, const QByteArray& dictionary, bool last)
{
    z_stream stream{};
    deflateInit2(&stream, CompressionLevel, Z_DEFLATED, -15, 8, Z_FILTERED);
    if (!dictionary.isEmpty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.constData()), uInt(dictionary.size()));
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void appendChunk(QByteArray& file, const char* type, const QByteArray& data)
{
    char header[8];
    qToBigEndian<quint32>(quint32(data.size()), header);
    std::copy_n(type, 4, header + 4);
    file.append(header, 8);
    file.append(data);
    quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    char crcBytes[4];
    qToBigEndian<quint32>(crc, crcBytes);
    file.append(crcBytes, 4);
}

QByteArray bigEndianWords(std::initializer_list<quint32> words)
{
    QByteArray bytes;
    for (quint32 word : words) {
        char b[4];
        qToBigEndian<quint32>(word, b);
        bytes.append(b, 4);
    }
    return bytes;
}

} // namespace

struct PngBandEncoder::Band
{
    QByteArray rows;      // RGBA rows of the band
    QByteArray tail;      // RGBA rows just above the band
    bool tailStartsImage; // the tail begins at the image's first row, else its first row is context only
    bool last;
};

PngBandEncoder::PngBandEncoder(const QSize& size, int dotsPerMetreX, int dotsPerMetreY, Sink sink)
    : m_size(size)
    , m_sink(std::move(sink))
    , m_maxPending(QThreadPool::globalInstance()->maxThreadCount() + 1)
{
    m_file = QByteArray("\x89PNG\r\n\x1a\n", 8);
    QByteArray header = bigEndianWords({quint32(size.width()), quint32(size.height())});
    header.append(char(8)); // bits per channel
    header.append(char(6)); // RGBA
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace
    appendChunk(m_file, "IHDR", header);
    if (dotsPerMetreX > 0 || dotsPerMetreY > 0)
        appendChunk(m_file, "pHYs", bigEndianWords({quint32(dotsPerMetreX), quint32(dotsPerMetreY)}) + QByteArray(1, 1));
    static const char zlibHeader[2] = {0x78, char(0xda)};
    appendChunk(m_file, "IDAT", QByteArray(zlibHeader, 2));
}

PngBandEncoder::~PngBandEncoder()
{
    for (QFuture<Piece>& piece : m_pending)
        piece.waitForFinished();
}

PngBandEncoder::Piece PngBandEncoder::compressBand(const Band& band, int rowLength)
{
    const QByteArray zeros(rowLength, '\0');
    const auto* zeroRow = reinterpret_cast<const uchar*>(zeros.constData());
    const auto* tail = reinterpret_cast<const uchar*>(band.tail.constData());
    const int tailRows = band.tail.size() / rowLength;
    QByteArray dictionary;
    if (tailRows > 0) {
        const int first = band.tailStartsImage ? 0 : 1;
        const uchar* context = band.tailStartsImage ? zeroRow : tail;
        dictionary = filterRows(tail + qsizetype(first) * rowLength, tailRows - first, context, rowLength).right(WindowSize);
    }
    const uchar* above = tailRows > 0 ? tail + qsizetype(tailRows - 1) * rowLength : zeroRow;
    const QByteArray filtered = filterRows(reinterpret_cast<const uchar*>(band.rows.constData()),
                                           band.rows.size() / rowLength, above, rowLength);
    Piece piece;
    piece.adler = adler32(1, reinterpret_cast<const Bytef*>(filtered.constData()), uInt(filtered.size()));
    piece.length = filtered.size();
    piece.data = deflatePiece(filtered, dictionary, band.last);
    return piece;
}

void PngBandEncoder::addRows(const QImage& rows)
{
    const int width = m_size.width();
    const int rowLength = width * 4;
    const int count = std::min(rows.height(), m_size.height() - m_rowsAdded);
    if (count <= 0 || rows.width() != width)
        return;
    const QImage source = rows.format() == QImage::Format_ARGB32 ? rows : rows.convertToFormat(QImage::Format_ARGB32);
    Band band;
    band.rows = QByteArray(count * rowLength, Qt::Uninitialized);
    for (int y = 0; y < count; ++y)
        toRgba(reinterpret_cast<const QRgb*>(source.constScanLine(y)), width,
               reinterpret_cast<uchar*>(band.rows.data()) + qsizetype(y) * rowLength);
    band.tail = m_tail;
    band.tailStartsImage = m_tailStartsImage;
    m_rowsAdded += count;
    band.last = m_rowsAdded == m_size.height();
    m_handOver.give();
    m_pending.append(QtConcurrent::run([handOver = &m_handOver, band, rowLength] {
        handOver->take();
        Piece piece = compressBand(band, rowLength);
        handOver->giveBack();
        return piece;
    }));

    // The next band's dictionary is the end of this one's filtered bytes: the tail keeps
    // enough rows for it, and one more row as the context of the first.
    const int tailRows = (WindowSize + rowLength) / (rowLength + 1) + 1;
    m_tail.append(band.rows);
    const int extra = m_tail.size() / rowLength - tailRows;
    if (extra > 0) {
        m_tail.remove(0, extra * rowLength);
        m_tailStartsImage = false;
    }
    collectFinished(false);
}

void PngBandEncoder::collectFinished(bool all)
{
    while (!m_pending.isEmpty() && (all || m_pending.size() > m_maxPending || m_pending.first().isFinished())) {
        const Piece piece = m_pending.first().result();
        m_handOver.takeBack();
        m_pending.removeFirst();
        if (!piece.data.isEmpty())
            appendChunk(m_file, "IDAT", piece.data);
        m_adler = adler32_combine(m_adler, piece.adler, z_off_t(piece.length));
    }
    passOn();
}

void PngBandEncoder::passOn()
{
    if (m_file.isEmpty())
        return;
    m_sink(m_file);
    m_file.clear();
}

bool PngBandEncoder::finish()
{
    collectFinished(true);
    if (m_rowsAdded != m_size.height() || m_size.isEmpty())
        return false;
    appendChunk(m_file, "IDAT", bigEndianWords({m_adler}));
    appendChunk(m_file, "IEND", QByteArray());
    passOn();
    return true;
}

QByteArray PngBandEncoder::encode(const QImage& image)
{
    QByteArray file;
    PngBandEncoder encoder(image.size(), image.dotsPerMeterX(), image.dotsPerMeterY(),
                           [&file](const QByteArray& bytes) { file += bytes; });
    constexpr int BandRows = 64;
    for (int y = 0; y < image.height(); y += BandRows)
        encoder.addRows(image.copy(0, y, image.width(), std::min(BandRows, image.height() - y)));
    return encoder.finish() ? file : QByteArray();
}
