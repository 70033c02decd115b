#pragma once

#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

namespace UniversalImageLoader {

// Inflates a zlib or gzip stream read from a device, only as far as the caller asks: the
// caller decides from the bytes already inflated how many it still needs, so a stream that
// claims or holds more than that never makes us allocate it.
class BoundedInflater
{
public:
    enum Wrapper { Zlib, Gzip };

    BoundedInflater(QIODevice* device, Wrapper wrapper);
    ~BoundedInflater();

    // Inflates until out holds total bytes. False when the stream ends early or is corrupt.
    bool inflateTo(QByteArray& out, qint64 total);

private:
    QIODevice* m_device;
    z_stream m_stream{};
    QByteArray m_input;
    bool m_ready = false;
    bool m_finished = false;

    Q_DISABLE_COPY(BoundedInflater)
};

} // namespace UniversalImageLoader
