/*
 * Converts between Image and PKM bytes, with a packed RGB buffer between the image's pixels and
 * the Etc1 codec. Saving builds header and blocks in memory and passes them to writeCodecFile()
 * only after encoding succeeded. Loading goes through readPKM(), which checks header, size and
 * length before it allocates the image and returns null at the first step that fails.
 */
#include "PkmFile.h"

#include "Etc1.h"
#include "imagelib/codecs/CodecFiles.h"

#include <QFile>

#include <vector>

namespace UniversalImageLoader {

namespace {

constexpr quint32 MaxPkmSide = 0xFFFC; // the padded side must still fit 16 bits

// Rows follow each other without padding, which is why both codec calls use a stride of width * 3.
std::vector<quint8> rgbBytes(const Image& image)
{
    std::vector<quint8> rgb(quint64(image.width()) * image.height() * 3);
    quint8* out = rgb.data();
    const Color32* pixels = image.pixels();
    for (quint64 i = 0; i < quint64(image.width()) * image.height(); ++i) {
        *out++ = pixels[i].r;
        *out++ = pixels[i].g;
        *out++ = pixels[i].b;
    }
    return rgb;
}

} // namespace

bool savePKM(const QString& fileName, const Image& image)
{
    const quint32 width = image.width();
    const quint32 height = image.height();
    if (width == 0 || height == 0)
        return false;
    // A side of 65533 would be padded to 65536, which needs 17 bits.
    if (width > MaxPkmSide || height > MaxPkmSide) {
        setFailureReason(QStringLiteral("a PKM file holds at most %1 pixels a side, the image is %2 x %3")
                             .arg(MaxPkmSide)
                             .arg(width)
                             .arg(height));
        return false;
    }
    // Has to precede the allocation, which narrows this size to int. A 5 x 5 image takes 2 x 2
    // blocks, so 16 + 4 * 8 = 48 bytes.
    if (!fitsEncodingBuffer(Etc1::PkmHeaderBytes + Etc1::encodedSize(width, height), QStringLiteral("PKM")))
        return false;
    QByteArray data(int(Etc1::PkmHeaderBytes + Etc1::encodedSize(width, height)), '\0');
    quint8* bytes = reinterpret_cast<quint8*>(data.data());
    Etc1::writePkmHeader(bytes, width, height);
    const std::vector<quint8> rgb = rgbBytes(image);
    if (Etc1::encodeImage(rgb.data(), width, height, 3, int(width * 3), bytes + Etc1::PkmHeaderBytes) != 0)
        return false;

    return writeCodecFile(fileName, data);
}

std::unique_ptr<Image> loadPKM(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return readPKM(&file);
}

std::unique_ptr<Image> readPKM(QIODevice* device)
{
    // The header is consumed even when it is then rejected; the device is not moved back.
    const QByteArray header = device->read(Etc1::PkmHeaderBytes);
    if (header.size() != Etc1::PkmHeaderBytes)
        return nullptr;
    const quint8* headerBytes = reinterpret_cast<const quint8*>(header.constData());
    if (!Etc1::isValidPkmHeader(headerBytes))
        return nullptr;
    const quint32 width = Etc1::pkmWidth(headerBytes);
    const quint32 height = Etc1::pkmHeight(headerBytes);
    const quint64 dataSize = Etc1::encodedSize(width, height);
    // Check the length before allocating anything the header asks for.
    if (!Image::isAcceptableSize(width, height)
        || (!device->isSequential() && quint64(device->size() - device->pos()) < dataSize))
        return nullptr;
    const QByteArray blocks = device->read(qint64(dataSize));
    // A sequential device skips the length test above, so a short read is caught here.
    if (quint64(blocks.size()) != dataSize)
        return nullptr;

    auto image = std::make_unique<Image>();
    if (!image->allocate(width, height))
        return nullptr;
    image->setFormat(Image::Format_RGB);
    std::vector<quint8> rgb(quint64(width) * height * 3);
    Etc1::decodeImage(reinterpret_cast<const quint8*>(blocks.constData()), rgb.data(), width, height, 3,
                      int(width * 3));
    const quint8* in = rgb.data();
    Color32* pixels = image->pixels();
    for (quint64 i = 0; i < image->pixelCount(); ++i, in += 3)
        pixels[i] = Color32::fromRgba(in[0], in[1], in[2], 255);
    return image;
}

} // namespace UniversalImageLoader
