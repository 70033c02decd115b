/*
 * Fetches the header first, works out from it how many bytes the first surface needs, fetches
 * those and decodes them into an Image. The functions taking a file name differ in the container
 * kind they pass on, and readPVR uses that kind to pick the plain or the inflating route. Both
 * routes end in pvrDataToImage, which parses the header again and so also accepts bytes from
 * elsewhere. A refusal at any of these steps comes back as null.
 */
#include "PvrReading.h"

#include "BoundedInflater.h"
#include "PvrContainers.h"
#include "PvrFileHeader.h"
#include "PvrTranscoder.h"

#include <QFile>

namespace UniversalImageLoader {

namespace {

bool parseHeader(const QByteArray& bytes, PvrFileHeader* header)
{
    // The length test has to come first, because parse gets a bare pointer and cannot tell how
    // many bytes lie behind it.
    return bytes.size() >= PvrFileHeader::Size
        && PvrFileHeader::parse(reinterpret_cast<const quint8*>(bytes.constData()), header);
}

std::unique_ptr<Image> readPlain(QIODevice* device)
{
    QByteArray bytes = device->read(PvrFileHeader::Size);
    PvrFileHeader header;
    if (!parseHeader(bytes, &header))
        return nullptr;
    const qint64 missing = qint64(header.requiredLength()) - bytes.size();
    // A file shorter than its header claims is refused before the read allocates.
    if (!device->isSequential() && device->size() - device->pos() < missing)
        return nullptr;
    // A sequential device skips the size test above, so this read can come up short;
    // pvrDataToImage compares the length again and refuses it.
    bytes += device->read(missing);
    return pvrDataToImage(bytes);
}

std::unique_ptr<Image> readCompressed(QIODevice* device, BoundedInflater::Wrapper wrapper, bool legacyOnly)
{
    if (wrapper == BoundedInflater::Zlib && !PvrContainers::readCczHeader(device))
        return nullptr;
    BoundedInflater inflater(device, wrapper);
    QByteArray bytes;
    PvrFileHeader header;
    if (!inflater.inflateTo(bytes, PvrFileHeader::Size) || !parseHeader(bytes, &header))
        return nullptr;
    // Tested before the surface is inflated, so a newer file in a gzip stream costs no more than
    // its header.
    if (legacyOnly && !header.legacy)
        return nullptr;
    // The length passed is the total that bytes should reach, header included, not the number of
    // bytes to add.
    if (!inflater.inflateTo(bytes, qint64(header.requiredLength())))
        return nullptr;
    return pvrDataToImage(bytes);
}

std::unique_ptr<Image> readFile(const QString& fileName, PvrContainers::Kind container)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return readPVR(&file, container);
}

} // namespace

std::unique_ptr<Image> loadPVR(const QString& fileName)
{
    return readFile(fileName, PvrContainers::kindOfFileName(fileName));
}

std::unique_ptr<Image> readPVR(QIODevice* device, PvrContainers::Kind container)
{
    switch (container) {
    case PvrContainers::Kind::Plain:
        return readPlain(device);
    case PvrContainers::Kind::Ccz:
        return readCompressed(device, BoundedInflater::Zlib, false);
    case PvrContainers::Kind::Gzip:
        return readCompressed(device, BoundedInflater::Gzip, true);
    default:
        return nullptr;
    }
}

std::unique_ptr<Image> readPVRFile(const QString& fileName)
{
    return readFile(fileName, PvrContainers::Kind::Plain);
}

std::unique_ptr<Image> readPVRCCZFile(const QString& fileName)
{
    return readFile(fileName, PvrContainers::Kind::Ccz);
}

std::unique_ptr<Image> readPVRGZFile(const QString& fileName)
{
    return readFile(fileName, PvrContainers::Kind::Gzip);
}

std::unique_ptr<Image> pvrDataToImage(const QByteArray& bytes)
{
    PvrFileHeader header;
    if (!parseHeader(bytes, &header) || quint64(bytes.size()) < header.requiredLength())
        return nullptr;
    auto image = std::make_unique<Image>();
    if (!image->allocate(header.width, header.height))
        return nullptr;
    const quint8* data = reinterpret_cast<const quint8*>(bytes.constData()) + header.dataOffset;
    if (!PvrTranscoder::decode(data, quint64(bytes.size()) - header.dataOffset, header.format, *image))
        return nullptr;
    // Rows are turned after decoding, because in block formats a row of pixels has no bytes of its
    // own to swap.
    if (header.flipped)
        PvrTranscoder::flipRows(*image);
    return image;
}

} // namespace UniversalImageLoader
