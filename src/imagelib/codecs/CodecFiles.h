#pragma once

#include <QByteArray>
#include <QString>

namespace UniversalImageLoader {

// Files above this size are not read into memory: no image we accept needs more.
constexpr qint64 MaxCodecFileSize = qint64(1) << 30;

// The largest file a codec encodes in memory before writing it (a QByteArray's limit).
constexpr quint64 MaxEncodedSize = quint64(0x7fffffff) - 4096;
// True when an encoding of about `bytes` fits in memory; otherwise records why not, naming
// the format.
bool fitsEncodingBuffer(quint64 bytes, const QString& format);

// Why an image of that declared size is refused (above Image::MaxPixels).
QString refusedSizeReason(quint64 width, quint64 height);

// Reads the whole file; false when it cannot be read or exceeds MaxCodecFileSize.
bool readCodecFile(const QString& fileName, QByteArray* data);
// Replaces the file with data only once everything was written and checked on disk
// (AtomicFileWriter); on failure the reason is recorded with setFailureReason.
bool writeCodecFile(const QString& fileName, const QByteArray& data);

// Why the current load or save on this thread fails, for the message that names the
// file: codecs and plug-ins record it, ImageLoader clears it when a load or save starts
// and reports it through ImageLoader::lastFailureReason().
void setFailureReason(const QString& reason);
QString failureReason();
void clearFailureReason();

} // namespace UniversalImageLoader
