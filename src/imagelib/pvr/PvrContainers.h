#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace UniversalImageLoader {

// The two compressed wrappers of a PVR file.
//
// ".pvr.ccz": a 16-byte big-endian header - "CCZ!", compression type 0 (zlib, 16 bits),
// version 2 (16 bits), 4 reserved bytes, the payload length (32 bits) - then the zlib stream.
// ".pvr.gz": a gzip stream of the payload.
namespace PvrContainers {

constexpr int CczHeaderSize = 16;

enum class Kind { None, Plain, Ccz, Gzip };

// By the name's ending in any letter case: ".pvr" and ".pvrtc" plain, ".pvr.ccz", ".pvr.gz".
Kind kindOfFileName(const QString& fileName);

QByteArray wrapCcz(const QByteArray& payload);
QByteArray wrapGzip(const QByteArray& payload);

// Reads and checks a ccz header from device (magic, compression type 0, version at most 2);
// the device is then at the zlib stream.
bool readCczHeader(QIODevice* device);

} // namespace PvrContainers

} // namespace UniversalImageLoader
