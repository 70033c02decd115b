#pragma once

#include <QByteArray>
#include <QString>

namespace UniversalImageLoader {

// Files above this size are not read into memory: no image we accept needs more.
constexpr qint64 MaxCodecFileSize = qint64(1) << 30;

// Reads the whole file; false when it cannot be read or exceeds MaxCodecFileSize.
bool readCodecFile(const QString& fileName, QByteArray* data);
// Replaces the file with data only once everything was written.
bool writeCodecFile(const QString& fileName, const QByteArray& data);

} // namespace UniversalImageLoader
