#include "PngBandEncoder.h"

#include "PngRowFilter.h"

#include <QScopeGuard>
#include <QThreadPool>
#include <QVector>
#include <QtConcurrent>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>

namespace {

// zlib level 7 with level 8's lazy matching, a larger hash table (memory level 9) and
// half of level 7's hash chain: with the row filter's choice the file stays within 1% of
// level 9 on real sheets. The match search is nearly all of the time and grows with the
// chain: 256 costs 1.4 times as much for 0.5% fewer bytes, 64 saves another quarter
// for 0.4% more.
constexpr int CompressionLevel = 7;
constexpr int MemoryLevel = 9;
constexpr int GoodLength = 32;
constexpr int MaxLazy = 128;
constexpr int NiceLength = 258;
constexpr int MaxChain = 128;
constexpr int WindowSize = 32768;

// Bands of about a mebibyte, at least four per thread, never much smaller than the
// window that primes each of them.
constexpr int LargeBandBytes = 1 << 20;
constexpr int SmallBandBytes = 2 * WindowSize;
constexpr int BandsPerThread = 4;
// The last bands shrink down to this share of the others.
constexpr int TaperedBandShare = 4;

int ceilDiv(qint64 a, qint64 b)
{
    return int((a + b - 1) / b);
}

// Filters rows [first, first + count) of an RGBA image to out; above is the row above
// the first.
void filterRows(const QImage& rgba, int first, int count, const uchar* above, uchar* out)
{
    const int rowLength = rgba.width() * 4;
    for (int y = first; y < first + count; ++y) {
        const uchar* row = rgba.constScanLine(y);
        PngRowFilter::filterRow(row, above, rowLength, out);
        above = row;
        out += rowLength + 1;
    }
}

// A pool thread's deflate state and buffers, kept from band to band: setting up a deflate
// state and a few mebibytes of fresh buffers per band costs a tenth of the time in page
// faults.
class Deflater
{
public:
    Deflater()
    {
        m_ready = deflateInit2(&m_stream, CompressionLevel, Z_DEFLATED, -15, MemoryLevel, Z_FILTERED) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    static Deflater& ofThisThread()
    {
        thread_local Deflater deflater;
        return deflater;
    }

    // Room for a band's filtered bytes, those above it that prime the window first.
    uchar* filterBuffer(qsizetype size)
    {
        m_filtered.resize(size);
        return reinterpret_cast<uchar*>(m_filtered.data());
    }
    const uchar* filtered() const { return reinterpret_cast<const uchar*>(m_filtered.constData()); }

    // A piece of a zlib stream: the raw deflate data of length bytes at offset of the
    // filter buffer, primed with the bytes before it, ending on a byte boundary (or
    // ending the stream). Empty when it fails.
    QByteArray compress(qsizetype offset, qsizetype length, bool last)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return QByteArray();
        deflateTune(&m_stream, GoodLength, MaxLazy, NiceLength, MaxChain);
        const qsizetype primed = std::min<qsizetype>(offset, WindowSize);
        if (primed > 0)
            deflateSetDictionary(&m_stream, filtered() + offset - primed, uInt(primed));
        m_out.resize(qsizetype(deflateBound(&m_stream, uLong(length))) + 16);
        m_stream.next_in = const_cast<Bytef*>(filtered() + offset);
        m_stream.avail_in = uInt(length);
        m_stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_stream.avail_out = uInt(m_out.size());
        const int result = deflate(&m_stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool complete = last ? result == Z_STREAM_END : result == Z_OK && m_stream.avail_in == 0;
        return complete ? QByteArray(m_out.constData(), int(m_stream.total_out)) : QByteArray();
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
    QByteArray m_filtered;
    QByteArray m_out;
};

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

PngBandEncoder::PngBandEncoder(const QSize& size, int dotsPerMetreX, int dotsPerMetreY, Sink sink)
    : m_size(size)
    , m_dotsPerMetreX(dotsPerMetreX)
    , m_dotsPerMetreY(dotsPerMetreY)
    , m_sink(std::move(sink))
{
}

QByteArray PngBandEncoder::fileStart() const
{
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    QByteArray header = bigEndianWords({quint32(m_size.width()), quint32(m_size.height())});
    header.append(char(8)); // bits per channel
    header.append(char(6)); // RGBA
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace
    appendChunk(file, "IHDR", header);
    if (m_dotsPerMetreX > 0 || m_dotsPerMetreY > 0)
        appendChunk(file, "pHYs", bigEndianWords({quint32(m_dotsPerMetreX), quint32(m_dotsPerMetreY)}) + QByteArray(1, 1));
    static const char zlibHeader[2] = {0x78, char(0xda)};
    appendChunk(file, "IDAT", QByteArray(zlibHeader, 2));
    return file;
}

QVector<int> PngBandEncoder::bandHeights(int bandRows) const
{
    const qint64 rowLength = qint64(m_size.width()) * 4;
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    int largest = bandRows;
    int smallest = bandRows;
    if (bandRows <= 0) {
        const int spread = ceilDiv(m_size.height(), qint64(BandsPerThread) * threads);
        largest = std::max(ceilDiv(SmallBandBytes, rowLength), std::min(ceilDiv(LargeBandBytes, rowLength), spread));
        smallest = std::max(1, largest / TaperedBandShare);
    }
    // Each band takes a share of the rows left, so the last bands get smaller and the
    // threads run out of work together rather than one by one behind the last large
    // bands; a band edge costs only a few dozen bytes.
    QVector<int> heights;
    for (int top = 0; top < m_size.height();) {
        const int remaining = m_size.height() - top;
        const int rows = std::min(remaining, std::clamp(remaining / (2 * threads), smallest, largest));
        heights.append(rows);
        top += rows;
    }
    return heights;
}

PngBandEncoder::Piece PngBandEncoder::compressBand(const RowSource& source, int top, int count) const
{
    const int width = m_size.width();
    const int rowLength = width * 4;
    // The rows above the band whose filtered bytes fill the window, and one more above
    // them that is only their filter's context (unless they start at the image's top).
    const int contextRows = std::min(top, ceilDiv(WindowSize, rowLength + 1) + 1);
    QImage rgba = source(top - contextRows, contextRows + count);
    if (rgba.isNull() || rgba.width() != width || rgba.height() != contextRows + count)
        return Piece();
    rgba.convertTo(QImage::Format_RGBA8888);
    if (rgba.format() != QImage::Format_RGBA8888)
        return Piece();

    const QByteArray zeros(rowLength, '\0');
    const auto* zeroRow = reinterpret_cast<const uchar*>(zeros.constData());
    const bool contextStartsImage = contextRows == top;
    const int primingRows = contextStartsImage ? contextRows : std::max(0, contextRows - 1);
    const qsizetype filteredRowLength = rowLength + 1;
    Deflater& deflater = Deflater::ofThisThread();
    uchar* out = deflater.filterBuffer((primingRows + count) * filteredRowLength);
    if (primingRows > 0)
        filterRows(rgba, contextRows - primingRows, primingRows, contextStartsImage ? zeroRow : rgba.constScanLine(0), out);
    const uchar* above = contextRows > 0 ? rgba.constScanLine(contextRows - 1) : zeroRow;
    const qsizetype offset = primingRows * filteredRowLength;
    const qsizetype length = count * filteredRowLength;
    filterRows(rgba, contextRows, count, above, out + offset);

    Piece piece;
    piece.adler = adler32(1, deflater.filtered() + offset, uInt(length));
    piece.length = length;
    piece.data = deflater.compress(offset, length, top + count == m_size.height());
    piece.complete = !piece.data.isEmpty();
    return piece;
}

bool PngBandEncoder::write(const RowSource& source, int bandRows)
{
    if (m_size.isEmpty() || !m_sink(fileStart()))
        return false;
    const QVector<int> heights = bandHeights(bandRows);
    const int bandCount = heights.size();
    // Enough bands under way that no thread waits while the oldest is written out, few
    // enough that finished pieces do not pile up behind a slow one.
    const int maxAhead = 2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    // Each band's piece is made here and written by its task, between the hand-over
    // marks, so that no result is handed over inside Qt.
    QVector<Piece> pieces(bandCount);
    QVector<QFuture<void>> bands;
    bands.reserve(bandCount);
    // Whatever leaves this function, no task may outlive the pieces and the source.
    const auto waitForBands = qScopeGuard([&bands] {
        for (QFuture<void>& band : bands)
            band.waitForFinished();
    });
    std::exception_ptr failure;
    bool going = true;
    quint32 adler = 1;
    int nextTop = 0;
    for (int written = 0; written < bands.size() || (going && written < bandCount); ++written) {
        while (going && bands.size() < bandCount && bands.size() - written < maxAhead) {
            Piece* piece = &pieces[bands.size()];
            const int top = nextTop;
            const int count = heights.at(bands.size());
            nextTop += count;
            m_handOver.give();
            bands.append(QtConcurrent::run([this, &source, piece, top, count] {
                m_handOver.take();
                try {
                    *piece = compressBand(source, top, count);
                } catch (...) {
                    piece->failure = std::current_exception();
                }
                m_handOver.giveBack();
            }));
        }
        bands[written].waitForFinished();
        m_handOver.takeBack();
        const Piece piece = std::exchange(pieces[written], Piece());
        if (!going)
            continue;
        failure = piece.failure;
        QByteArray chunk;
        appendChunk(chunk, "IDAT", piece.data);
        going = piece.complete && m_sink(chunk);
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.length));
    }
    // The source's own error (an image that cannot be read back, say) reaches the caller
    // once every band under way has finished.
    if (failure)
        std::rethrow_exception(failure);
    if (!going)
        return false;
    QByteArray end;
    appendChunk(end, "IDAT", bigEndianWords({adler}));
    appendChunk(end, "IEND", QByteArray());
    return m_sink(end);
}

QByteArray PngBandEncoder::encode(const QImage& image)
{
    QByteArray file;
    PngBandEncoder encoder(image.size(), image.dotsPerMeterX(), image.dotsPerMeterY(), [&file](const QByteArray& bytes) {
        file += bytes;
        return true;
    });
    const bool complete = encoder.write([&image](int top, int count) { return image.copy(0, top, image.width(), count); });
    return complete ? file : QByteArray();
}
