/*
 * Dumps an image's header fields and raw scan lines into a uniquely named file and rebuilds the
 * image from them. write streams through writeImage and read through readImage; the two helpers
 * must handle the same fields with the same types in the same order, because the stream holds no
 * field names. They report trouble through the stream status or a bool, which the public functions
 * turn into an Error 54 naming a path.
 */
#include "GImageSwapFile.h"

#include "settings/core/Error.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryFile>
#include <QVector>

namespace {

const quint32 swapFileMagic = 0x414d5357; // "AMSW"

Error writeError(const QString& fileName)
{
    return Error(54, QStringLiteral("Can't write file %1").arg(fileName));
}

Error readError(const QString& fileName)
{
    return Error(54, QStringLiteral("Can't read file %1").arg(fileName));
}

void writeImage(QDataStream& out, const QImage& image)
{
    out << swapFileMagic << qint32(image.format()) << qint32(image.width()) << qint32(image.height())
        << qint32(image.bytesPerLine()) << image.colorTable()
        << qint32(image.dotsPerMeterX()) << qint32(image.dotsPerMeterY());
    // Counts the padding at the end of each scan line too, which is why bytesPerLine is stored and
    // compared on reading.
    const qint64 size = image.sizeInBytes();
    const char* bits = reinterpret_cast<const char*>(image.constBits());
    for (qint64 done = 0; done < size && out.status() == QDataStream::Ok;) {
        // The raw stream calls take an int length, so large images go in pieces: 2.5 GiB is passed
        // as 1, 1 and 0.5 GiB.
        const int chunk = int(qMin<qint64>(size - done, 1 << 30));
        if (out.writeRawData(bits + done, chunk) != chunk)
            out.setStatus(QDataStream::WriteFailed);
        done += chunk;
    }
}

bool readImage(QDataStream& in, QImage& image, const QSize& expectedSize)
{
    quint32 magic = 0;
    qint32 format = 0, width = 0, height = 0, bytesPerLine = 0, dpmX = 0, dpmY = 0;
    QVector<QRgb> colorTable;
    in >> magic >> format >> width >> height >> bytesPerLine >> colorTable >> dpmX >> dpmY;
    // Checked before the image is allocated, so a damaged header can neither request a huge buffer
    // nor cast an invalid number to a format.
    if (in.status() != QDataStream::Ok || magic != swapFileMagic || QSize(width, height) != expectedSize
        || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return false;
    image = QImage(width, height, QImage::Format(format));
    if (image.isNull() || image.bytesPerLine() != bytesPerLine)
        return false;
    image.setColorTable(colorTable);
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    const qint64 size = image.sizeInBytes();
    char* bits = reinterpret_cast<char*>(image.bits());
    for (qint64 done = 0; done < size;) {
        const int chunk = int(qMin<qint64>(size - done, 1 << 30));
        if (in.readRawData(bits + done, chunk) != chunk)
            return false;
        done += chunk;
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

QString GImageSwapFile::write(const QImage& image, const QString& folder)
{
    QTemporaryFile file(folder + QStringLiteral("/swap-XXXXXXXXXX"));
    // The file has to outlive this object, so the failure path below must remove it itself.
    file.setAutoRemove(false);
    if (!file.open())
        throw writeError(file.fileTemplate());
    QDataStream out(&file);
    writeImage(out, image);
    // Buffered data may reach the disk only here, so a full disk can show up as late as the flush.
    const bool written = out.status() == QDataStream::Ok && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        throw writeError(file.fileName());
    }
    return file.fileName();
}

QImage GImageSwapFile::read(const QString& fileName, const QSize& expectedSize)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(fileName);
    QDataStream in(&file);
    QImage image;
    if (!readImage(in, image, expectedSize))
        throw readError(fileName);
    return image;
}
