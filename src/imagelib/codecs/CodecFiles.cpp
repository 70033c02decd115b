/*
 * Gives the codecs whole-file reading and writing with size limits, and holds the reason for a
 * failure. Writing and the encoding check record their reason themselves; reading reports only
 * false.
 */
#include "CodecFiles.h"

#include "Image.h"
#include "settings/core/AtomicFileWriter.h"

#include <QFile>

namespace UniversalImageLoader {

namespace {

// One string per thread, so parallel loads and saves do not overwrite each other's reason.
thread_local QString currentFailureReason;

} // namespace

bool readCodecFile(const QString& fileName, QByteArray* data)
{
    QFile file(fileName);
    // The size is checked before readAll, so an oversized file is never brought into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxCodecFileSize)
        return false;
    *data = file.readAll();
    // A read error shows only now, when *data has already been replaced.
    return file.error() == QFileDevice::NoError;
}

bool writeCodecFile(const QString& fileName, const QByteArray& data)
{
    QString reason;
    if (AtomicFileWriter::write(fileName, data, &reason))
        return true;
    setFailureReason(reason);
    return false;
}

// Only builds the text and does not record it. "64 Mi" is written out, so it has to change
// together with Image::MaxPixels.
QString refusedSizeReason(quint64 width, quint64 height)
{
    return QStringLiteral("the image declares %1 x %2 pixels, more than the 64 Mi (%3) pixels allowed")
        .arg(width)
        .arg(height)
        .arg(Image::MaxPixels);
}

bool fitsEncodingBuffer(quint64 bytes, const QString& format)
{
    if (bytes <= MaxEncodedSize)
        return true;
    setFailureReason(QStringLiteral("the image is too large for a %1 file (%2 bytes; at most %3 can be written)")
                         .arg(format)
                         .arg(bytes)
                         .arg(MaxEncodedSize));
    return false;
}

void setFailureReason(const QString& reason)
{
    currentFailureReason = reason;
}

QString failureReason()
{
    return currentFailureReason;
}

void clearFailureReason()
{
    currentFailureReason.clear();
}

} // namespace UniversalImageLoader
