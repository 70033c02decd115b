/*
 * Recognises the wrapper of a PVR file by its name, builds both wrappers in memory and checks the
 * header of one of them. The writing functions take the whole payload and return the whole file
 * content. For reading, only the ccz header is handled here; the zlib stream behind it is left in
 * the device.
 */
#include "PvrContainers.h"

#include <QtEndian>

#include <zlib.h>

namespace UniversalImageLoader {
namespace PvrContainers {

namespace {

const char CczMagic[4] = {'C', 'C', 'Z', '!'};
constexpr quint16 CczZlib = 0;
constexpr quint16 CczVersion = 2;

} // namespace

Kind kindOfFileName(const QString& fileName)
{
    // The endings exclude each other: "a.pvr.gz" does not end in ".pvr", so the order of the tests
    // does not matter.
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".pvr")) || name.endsWith(QLatin1String(".pvrtc")))
        return Kind::Plain;
    if (name.endsWith(QLatin1String(".pvr.ccz")))
        return Kind::Ccz;
    if (name.endsWith(QLatin1String(".pvr.gz")))
        return Kind::Gzip;
    return Kind::None;
}

QByteArray wrapCcz(const QByteArray& payload)
{
    QByteArray result(CczMagic, 4);
    // Only the first four bytes are filled; the other four stay zero as the reserved field. With
    // the magic and the length this makes 4 + 8 + 4 = 16 bytes.
    uchar numbers[8] = {};
    qToBigEndian<quint16>(CczZlib, numbers);
    qToBigEndian<quint16>(CczVersion, numbers + 2);
    result.append(reinterpret_cast<const char*>(numbers), 8);
    // qCompress puts the big-endian payload length before the zlib stream, as ccz wants it.
    result.append(qCompress(payload, -1));
    return result;
}

QByteArray wrapGzip(const QByteArray& payload)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // the stream.
    QByteArray result(int(deflateBound(&stream, uLong(payload.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.constData()));
    stream.avail_in = uInt(payload.size());
    stream.next_out = reinterpret_cast<Bytef*>(result.data());
    stream.avail_out = uInt(result.size());
    const int status = deflate(&stream, Z_FINISH);
    const int written = int(stream.total_out);
    deflateEnd(&stream);
    // Any other status means an incomplete stream, which is reported as an empty array.
    if (status != Z_STREAM_END)
        return QByteArray();
    result.resize(written);
    return result;
}

bool readCczHeader(QIODevice* device)
{
    // These bytes are consumed even when the check fails, so a caller that wants to try another
    // format must rewind.
    const QByteArray header = device->read(CczHeaderSize);
    if (header.size() != CczHeaderSize || !header.startsWith(QByteArray(CczMagic, 4)))
        return false;
    const uchar* bytes = reinterpret_cast<const uchar*>(header.constData());
    return qFromBigEndian<quint16>(bytes + 4) == CczZlib && qFromBigEndian<quint16>(bytes + 6) <= CczVersion;
}

} // namespace PvrContainers
} // namespace UniversalImageLoader
