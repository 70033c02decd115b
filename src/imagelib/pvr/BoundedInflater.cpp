/*
 * Feeds a zlib stream from a device in chunks and appends the output to the caller's array. The
 * zlib state, the unread input and the end mark survive between calls, so a caller can inflate a
 * header, work out the full size from it, and call again with the same array and a larger total.
 */
#include "BoundedInflater.h"

#include <algorithm>

namespace UniversalImageLoader {

namespace {

constexpr int InputChunk = 64 * 1024;
constexpr qint64 OutputChunk = 256 * 1024;

} // namespace

BoundedInflater::BoundedInflater(QIODevice* device, Wrapper wrapper)
    : m_device(device)
{
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    const int windowBits = wrapper == Gzip ? MAX_WBITS + 16 : MAX_WBITS;
    m_ready = inflateInit2(&m_stream, windowBits) == Z_OK;
}

BoundedInflater::~BoundedInflater()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

bool BoundedInflater::inflateTo(QByteArray& out, qint64 total)
{
    // The array's size is an int, so larger totals are refused.
    if (!m_ready || total > qint64(0x7FFFFFFF))
        return false;
    // The buffer grows with what actually arrives, so a short stream behind a header that
    // promises a huge image costs little.
    while (out.size() < total && !m_finished) {
        if (m_stream.avail_in == 0) {
            m_input = m_device->read(InputChunk);
            if (m_input.isEmpty())
                break;
            m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
            m_stream.avail_in = uInt(m_input.size());
        }
        const qint64 filled = out.size();
        // For a total of 1 MiB the steps are 256, 256 and 512 KiB, if each is filled.
        const qint64 room = std::min<qint64>(total - filled, std::max<qint64>(OutputChunk, filled));
        out.resize(int(filled + room));
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data()) + filled;
        m_stream.avail_out = uInt(room);
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        // Cuts off the part that inflate left unfilled, so the size again counts real bytes.
        out.resize(int(filled + room - m_stream.avail_out));
        if (result == Z_STREAM_END)
            m_finished = true;
        else if (result != Z_OK && result != Z_BUF_ERROR)
            break;
    }
    return out.size() >= total;
}

} // namespace UniversalImageLoader
