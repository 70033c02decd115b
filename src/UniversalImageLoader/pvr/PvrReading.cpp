/*
 * Loads PVR textures from plain, CCZ and gzip files. loadPVR picks a reader by the file name's
 * ending; each reader fetches the header first, learns from it how many bytes the texture needs,
 * and fetches only those. All paths end in pvrDataToImage, which decodes the collected bytes. A
 * null pointer reports failure throughout.
 */
#include "PvrReading.h"

#include "BoundedInflater.h"
#include "PvrContainers.h"
#include "PvrFileHeader.h"
#include "PvrTranscoder.h"

#include <QFile>

namespace UniversalImageLoader {

namespace {

// The size test comes first so that parse() is not given a buffer shorter than a header.
bool parseHeader(const QByteArray& bytes, PvrFileHeader* header)
{
    return bytes.size() >= PvrFileHeader::Size
        && PvrFileHeader::parse(reinterpret_cast<const quint8*>(bytes.constData()), header);
}

std::unique_ptr<Image> readCompressed(const QString& fileName, BoundedInflater::Wrapper wrapper, bool legacyOnly)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // A CCZ file has its own header before the zlib stream. Reading it here moves the file on to
    // the point where the inflater has to start.
    if (wrapper == BoundedInflater::Zlib && !PvrContainers::readCczHeader(&file))
        return nullptr;
    BoundedInflater inflater(&file, wrapper);
    QByteArray bytes;
    PvrFileHeader header;
    if (!inflater.inflateTo(bytes, PvrFileHeader::Size) || !parseHeader(bytes, &header))
        return nullptr;
    if (legacyOnly && !header.legacy)
        return nullptr;
    // The length is a total counted from the start of the header, not an addition to the bytes
    // already there; pvrDataToImage checks against the same total.
    if (!inflater.inflateTo(bytes, qint64(header.requiredLength())))
        return nullptr;
    return pvrDataToImage(bytes);
}

} // namespace

std::unique_ptr<Image> loadPVR(const QString& fileName)
{
    // Lower case serves only the comparison; the readers get the name as given, which matters on
    // case-sensitive file systems.
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".pvr")) || name.endsWith(QLatin1String(".pvrtc")))
        return readPVRFile(fileName);
    if (name.endsWith(QLatin1String(".pvr.ccz")))
        return readPVRCCZFile(fileName);
    if (name.endsWith(QLatin1String(".pvr.gz")))
        return readPVRGZFile(fileName);
    return nullptr;
}

std::unique_ptr<Image> readPVRFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = file.read(PvrFileHeader::Size);
    PvrFileHeader header;
    if (!parseHeader(bytes, &header) || quint64(file.size()) < header.requiredLength())
        return nullptr;
    // The header's bytes are part of the required length, so only the rest is read. Anything after
    // it in the file is ignored.
    bytes += file.read(qint64(header.requiredLength()) - bytes.size());
    return pvrDataToImage(bytes);
}

std::unique_ptr<Image> readPVRCCZFile(const QString& fileName)
{
    return readCompressed(fileName, BoundedInflater::Zlib, false);
}

std::unique_ptr<Image> readPVRGZFile(const QString& fileName)
{
    return readCompressed(fileName, BoundedInflater::Gzip, true);
}

std::unique_ptr<Image> pvrDataToImage(const QByteArray& bytes)
{
    PvrFileHeader header;
    // Checked again here because this function can also be called directly with bytes from
    // elsewhere.
    if (!parseHeader(bytes, &header) || quint64(bytes.size()) < header.requiredLength())
        return nullptr;
    auto image = std::make_unique<Image>();
    if (!image->allocate(header.width, header.height))
        return nullptr;
    const quint8* data = reinterpret_cast<const quint8*>(bytes.constData()) + header.dataOffset;
    if (!PvrTranscoder::decode(data, quint64(bytes.size()) - header.dataOffset, header.format, *image))
        return nullptr;
    // Rows stored in flipped order are put right after decoding, on the finished pixels.
    if (header.flipped)
        PvrTranscoder::flipRows(*image);
    return image;
}

} // namespace UniversalImageLoader
