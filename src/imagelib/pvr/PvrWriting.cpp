/*
 * Builds a complete legacy PVR file in memory, then wraps it for its container and writes it out.
 * The pixel id from the options selects a legacy format entry, and that entry supplies both the
 * header fields and the format the pixels are encoded in, so the two agree. An empty QByteArray
 * signals failure from one step to the next, which is why results are tested before they are used.
 */
#include "PvrWriting.h"

#include "imagelib/ImageConversion.h"
#include "PvrContainers.h"
#include "PvrFileHeader.h"
#include "PvrLegacyFormat.h"
#include "PvrTranscoder.h"
#include "imagelib/codecs/CodecFiles.h"

#include <QtEndian>

namespace UniversalImageLoader {

namespace {

QByteArray legacyHeader(const PvrLegacyFormat& format, quint32 width, quint32 height, bool flipped, quint32 dataSize)
{
    quint32 flags = format.type;
    if (format.alphaFlag)
        flags |= PvrLegacyFormat::AlphaFlag;
    if (flipped)
        flags |= PvrLegacyFormat::FlippedFlag;
    // Height comes before width here. Thirteen fields of 4 bytes fill the 52 header bytes exactly,
    // so adding or dropping one breaks the layout.
    const quint32 fields[13] = {
        quint32(PvrFileHeader::Size), height, width, 0, flags, dataSize, format.bitsPerPixel,
        format.mask[0], format.mask[1], format.mask[2], format.mask[3], 0x21525650 /* "PVR!" */, 1,
    };
    QByteArray header(PvrFileHeader::Size, '\0');
    for (int i = 0; i < 13; ++i)
        qToLittleEndian(fields[i], reinterpret_cast<uchar*>(header.data()) + 4 * i);
    return header;
}

} // namespace

PvrPixelFormat pixelFormatFromOptions(const PvrOptions& options)
{
    const QVariant value = options.value(QStringLiteral("pixelformat"));
    return value.isValid() ? PvrPixelFormat(value.toULongLong()) : PvrPixelFormat::RGBA8888;
}

QByteArray buildLegacyPVR(const QImage& image, const PvrOptions& options)
{
    const PvrLegacyFormat* format = PvrLegacyFormat::forPixelId(pixelFormatFromOptions(options).id());
    if (!format || image.isNull())
        return QByteArray();
    const bool flipped = options.value(QStringLiteral("flipped")).toBool();
    const bool premultiplied = options.value(QStringLiteral("premultipliedAlpha")).toBool();
    // At most four bytes a pixel, and a compressed container may hold a second copy.
    if (!fitsEncodingBuffer(quint64(image.width()) * quint64(image.height()) * 4 + 4096, QStringLiteral("PVR")))
        return QByteArray();
    const std::unique_ptr<Image> pixels = QtUniversalImageLoader::fromQImage(image);
    // The converted image is judged by its pixel count, so an image without pixels stops here
    // before anything is encoded.
    if (pixels->pixelCount() == 0)
        return QByteArray();
    // The flip has to come before encoding, since compressed blocks cannot be reordered by rows
    // afterwards. The header flag then tells the reader to turn the image back.
    if (flipped)
        PvrTranscoder::flipRows(*pixels);
    const QByteArray data = PvrTranscoder::encode(*pixels, PvrPixelFormat(format->dataFormat), premultiplied);
    if (data.isEmpty())
        return QByteArray();
    return legacyHeader(*format, pixels->width(), pixels->height(), flipped, quint32(data.size())) + data;
}

bool savePVR(const QString& fileName, const QImage& image, const PvrOptions& options)
{
    const PvrContainers::Kind container = PvrContainers::kindOfFileName(fileName);
    // An unknown ending is refused before the costly encoding starts.
    if (container == PvrContainers::Kind::None)
        return false;
    const QByteArray payload = buildLegacyPVR(image, options);
    if (payload.isEmpty())
        return false;
    QByteArray bytes = payload;
    if (container == PvrContainers::Kind::Ccz)
        bytes = PvrContainers::wrapCcz(payload);
    else if (container == PvrContainers::Kind::Gzip)
        bytes = PvrContainers::wrapGzip(payload);
    // The payload was not empty, so empty bytes here mean that wrapping it failed.
    if (bytes.isEmpty())
        return false;

    return writeCodecFile(fileName, bytes);
}

} // namespace UniversalImageLoader
