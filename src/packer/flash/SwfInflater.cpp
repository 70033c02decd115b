#include "SwfInflater.h"

#include <QtGlobal>

#include <zlib.h>

#include <limits>

namespace {

constexpr qint64 firstChunk = 64 * 1024;

} // namespace

bool SwfInflater::inflate(const char* data, qint64 size, qint64 maxSize, QByteArray* out)
{
    out->clear();
    if (size <= 0 || maxSize < 0 || size > std::numeric_limits<uInt>::max()
        || maxSize > std::numeric_limits<int>::max() - 1)
        return false;

    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);

    QByteArray buffer;
    qint64 produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == qint64(buffer.size())) {
            // One byte beyond the limit tells a stream that is too long from one that fits.
            const qint64 grown = qMin(qMax(firstChunk, qint64(buffer.size()) * 2), maxSize + 1);
            if (grown <= produced)
                break;
            buffer.resize(int(grown));
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data() + produced);
        stream.avail_out = uInt(buffer.size() - produced);
        status = ::inflate(&stream, Z_NO_FLUSH);
        produced = qint64(buffer.size()) - stream.avail_out;
        // No progress with room left in the output: the stream ends before its end marker.
        if (status == Z_BUF_ERROR && stream.avail_out == 0)
            status = Z_OK;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced > maxSize)
        return false;
    buffer.resize(int(produced));
    *out = buffer;
    return true;
}

bool SwfInflater::inflate(const QByteArray& data, qint64 maxSize, QByteArray* out)
{
    return inflate(data.constData(), data.size(), maxSize, out);
}
