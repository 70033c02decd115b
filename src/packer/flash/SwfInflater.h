#pragma once

#include <QByteArray>

// Inflates zlib streams of a movie without trusting sizes that the movie states: the
// output grows with what the stream really yields and stops at a limit.
class SwfInflater
{
public:
    // Inflates one complete zlib stream from data. Fails when the stream is damaged or
    // incomplete, or when it would yield more than maxSize bytes. Bytes after the end of
    // the stream are ignored.
    static bool inflate(const char* data, qint64 size, qint64 maxSize, QByteArray* out);
    static bool inflate(const QByteArray& data, qint64 maxSize, QByteArray* out);
};
