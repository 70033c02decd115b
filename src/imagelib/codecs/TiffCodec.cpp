/*
 * Reads and writes RGB TIFF images through libtiff, which works on a QIODevice by way of
 * callbacks, so files and memory buffers share one path. Reading checks the tags and the plausible
 * size before it allocates, then reduces each sample to a byte. Writing stores channels as floats
 * into a memory buffer, and the target file is written only once that encoding has succeeded. The
 * device belongs to the caller and must stay open until the TIFF handle is gone.
 */
#include "TiffCodec.h"

#include "CodecFiles.h"

#include <QBuffer>
#include <QFile>

#include <tiffio.h>

#include <cstring>
#include <vector>

namespace UniversalImageLoader {

namespace {

// libtiff reports through process-wide handlers that print to the console by default; our
// callers only learn that a file failed.
void silenceLibtiff()
{
    // The initialiser of a local static runs once, even when several threads arrive together.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    Q_UNUSED(silenced)
}

QIODevice* deviceOf(thandle_t handle)
{
    return static_cast<QIODevice*>(handle);
}

// Returns the number of bytes read, or -1 to signal an error to libtiff.
tmsize_t readDevice(thandle_t handle, void* buffer, tmsize_t size)
{
    QIODevice* device = deviceOf(handle);
    return device->isReadable() ? device->read(static_cast<char*>(buffer), size) : -1;
}

tmsize_t writeDevice(thandle_t handle, void* buffer, tmsize_t size)
{
    return deviceOf(handle)->write(static_cast<const char*>(buffer), size);
}

toff_t seekDevice(thandle_t handle, toff_t offset, int whence)
{
    QIODevice* device = deviceOf(handle);
    // libtiff passes the offset unsigned; as a signed number it can also express a step backwards
    // from the position or the end.
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target += device->pos();
    else if (whence == SEEK_END)
        target += device->size();
    // Only a file being written grows by seeking past its end.
    const bool beyondEnd = target > device->size() && !device->isWritable();
    // Refusing to leave a read-only device makes a corrupt offset fail at the seek.
    if (target < 0 || beyondEnd || !device->seek(target))
        return toff_t(-1);
    return toff_t(target);
}

int closeDevice(thandle_t)
{
    return 0; // the caller owns and closes the device
}

toff_t deviceSize(thandle_t handle)
{
    return toff_t(deviceOf(handle)->size());
}

// Returning 0 says that no memory mapping is available, so libtiff uses the read and seek
// callbacks.
int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t)
{
}

using TiffHandle = std::unique_ptr<TIFF, void (*)(TIFF*)>;

// The handle is empty when libtiff rejects the data, and TIFFClose is then not called. Otherwise
// TIFFClose runs at the end of the owner's scope, while the device must still exist.
TiffHandle openTiff(QIODevice* device, const char* mode)
{
    silenceLibtiff();
    return TiffHandle(TIFFClientOpen("image", mode, device, readDevice, writeDevice, seekDevice, closeDevice,
                                     deviceSize, mapNothing, unmapNothing),
                      TIFFClose);
}

enum class SampleKind { UInt8, UInt16, UInt32, Float32 };

struct TiffLayout
{
    quint32 width = 0;
    quint32 height = 0;
    quint16 samples = 0;
    quint16 compression = COMPRESSION_NONE;
    bool separatePlanes = false;
    SampleKind kind = SampleKind::UInt8;
};

// Floats are accepted at 32 bits only. On false, kind may already have been changed and must not
// be used.
bool sampleKind(quint16 bits, quint16 format, SampleKind* kind)
{
    if (format == SAMPLEFORMAT_IEEEFP) {
        *kind = SampleKind::Float32;
        return bits == 32;
    }
    switch (bits) {
    case 8: *kind = SampleKind::UInt8; return true;
    case 16: *kind = SampleKind::UInt16; return true;
    case 32: *kind = SampleKind::UInt32; return true;
    default: return false;
    }
}

bool readLayout(TIFF* tif, TiffLayout* layout)
{
    quint16 bits = 0;
    quint16 format = SAMPLEFORMAT_UINT;
    quint16 planar = PLANARCONFIG_CONTIG;
    quint16 photometric = 0;
    // These three tags have no usable default, so a file lacking one is refused. The tags below
    // fall back to the TIFF defaults: a missing bits-per-sample becomes 1, which sampleKind
    // rejects.
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout->width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout->height)
        || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout->samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &layout->compression);
    layout->separatePlanes = planar == PLANARCONFIG_SEPARATE;
    // Tiled files are refused because readPixels works by scan lines.
    return photometric == PHOTOMETRIC_RGB && (layout->samples == 3 || layout->samples == 4) && !TIFFIsTiled(tif)
        && sampleKind(bits, format, &layout->kind) && Image::isAcceptableSize(layout->width, layout->height);
}

// Uncompressed pixel data cannot be larger than the file: refuse such sizes before allocating.
bool fitsInFile(TIFF* tif, const TiffLayout& layout, const QIODevice* device)
{
    // Compressed data may expand well beyond the file size, so it cannot be judged this way.
    if (layout.compression != COMPRESSION_NONE)
        return true;
    // With separate planes a scan line holds one sample per pixel, so the planes are multiplied
    // in. At 100 x 50 with three 8-bit samples, both layouts give 15000 bytes: 300 x 50 x 1 or 100
    // x 50 x 3.
    const quint64 planes = layout.separatePlanes ? layout.samples : 1;
    return quint64(TIFFScanlineSize64(tif)) * layout.height * planes <= quint64(device->size());
}

// Scales integer samples to 0-1; index counts samples, not bytes. Floats pass through unchanged
// and may lie outside that range, which toByte handles.
float sampleValue(const uchar* line, quint64 index, SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8:
        return line[index] / 255.0f;
    case SampleKind::UInt16: {
        quint16 v;
        // Copied instead of read through a cast pointer, as the byte buffer holds no quint16
        // objects.
        std::memcpy(&v, line + index * 2, sizeof v);
        return v / 65535.0f;
    }
    case SampleKind::UInt32: {
        quint32 v;
        std::memcpy(&v, line + index * 4, sizeof v);
        // A float represents integers exactly only up to 24 bits, so the low 8 are dropped:
        // 0xffffffff becomes 16777215 and gives exactly 1.
        return (v >> 8) / 16777215.0f;
    }
    case SampleKind::Float32: {
        float v;
        std::memcpy(&v, line + index * 4, sizeof v);
        return v;
    }
    }
    return 0.0f;
}

// 255 x value truncated toward zero, within 0-255 (NaN gives 0).
quint8 toByte(float value)
{
    const float scaled = 255.0f * value;
    // Written as a negation so that NaN, for which every comparison is false, also ends here.
    // Converting NaN or an out-of-range float to an integer would be undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return quint8(scaled);
}

// Interleaved files are read in one pass. Separate planes are read one after the other, each pass
// filling one channel of the whole image.
bool readPixels(TIFF* tif, const TiffLayout& layout, Image* image)
{
    std::vector<uchar> line(size_t(TIFFScanlineSize64(tif)));
    const int planes = layout.separatePlanes ? layout.samples : 1;
    const int samplesPerLine = layout.separatePlanes ? 1 : layout.samples;
    const quint64 sampleBytes = layout.kind == SampleKind::UInt8 ? 1 : layout.kind == SampleKind::UInt16 ? 2 : 4;
    // Ensures that the sample indices below stay inside the line buffer, whatever scan line size
    // libtiff reports.
    if (line.size() < quint64(layout.width) * samplesPerLine * sampleBytes)
        return false;
    for (int plane = 0; plane < planes; ++plane) {
        for (quint32 y = 0; y < layout.height; ++y) {
            if (TIFFReadScanline(tif, line.data(), y, quint16(plane)) < 0)
                return false;
            Color32* target = image->scanLine(y);
            for (quint32 x = 0; x < layout.width; ++x) {
                for (int s = 0; s < samplesPerLine; ++s) {
                    const float value = sampleValue(line.data(), quint64(x) * samplesPerLine + s, layout.kind);
                    // One of the two terms is always zero: s selects the channel in interleaved
                    // files, plane does so in separate ones.
                    target[x].setChannel(plane + s, toByte(value));
                }
            }
        }
    }
    return true;
}

std::unique_ptr<Image> readTiff(QIODevice* device, quint16* compression)
{
    // The m in the mode turns memory mapping off.
    const TiffHandle tif = openTiff(device, "rm");
    TiffLayout layout;
    if (!tif || !readLayout(tif.get(), &layout) || !fitsInFile(tif.get(), layout, device))
        return nullptr;
    auto image = std::make_unique<Image>(layout.width, layout.height);
    image->setFormat(layout.samples == 4 ? Image::Format_ARGB : Image::Format_RGB);
    // readPixels sets only the channels present in the file, so alpha must be made opaque
    // beforehand.
    if (layout.samples == 3)
        std::fill_n(image->pixels(), image->pixelCount(), Color32::fromRgba(0, 0, 0, 255));
    if (!readPixels(tif.get(), layout, image.get()))
        return nullptr;
    // Set only on success; a failed read leaves the caller's variable alone.
    if (compression)
        *compression = layout.compression;
    return image;
}

// The tags must be in place before the first scan line is written, since libtiff lays out the data
// from them.
bool writeTags(TIFF* tif, const Image& image, quint16 compression)
{
    const bool withAlpha = image.format() == Image::Format_ARGB;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(image.width()))
        && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(image.height()))
        && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, withAlpha ? 4 : 3)
        && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32)
        && TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP)
        && TIFFSetField(tif, TIFFTAG_COMPRESSION, compression)
        && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
        && TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
        && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (ok && withAlpha) {
        // Declares the fourth sample as alpha that has not been multiplied into the colours.
        const quint16 extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Comes last because the default strip size depends on the width, sample count and sample size
    // set above.
    return ok && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
}

bool writeTiff(QIODevice* device, const Image& image, quint16 compression)
{
    const TiffHandle tif = openTiff(device, "w");
    if (!tif || !writeTags(tif.get(), image, compression))
        return false;
    const int samples = image.format() == Image::Format_ARGB ? 4 : 3;
    std::vector<float> line(size_t(image.width()) * samples);
    for (uint y = 0; y < image.height(); ++y) {
        const Color32* source = image.scanLine(y);
        for (uint x = 0; x < image.width(); ++x) {
            const quint8 channels[4] = {source[x].r, source[x].g, source[x].b, source[x].a};
            for (int s = 0; s < samples; ++s)
                line[size_t(x) * samples + s] = channels[s] / 255.0f;
        }
        if (TIFFWriteScanline(tif.get(), line.data(), y, 0) < 0)
            return false;
    }
    // Flushing here reveals a failed write while it can still be returned; TIFFClose reports
    // nothing.
    return TIFFFlush(tif.get()) == 1;
}

} // namespace

std::unique_ptr<Image> loadTIFF(const QString& fileName, quint16* compression)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return readTiff(&file, compression);
}

// The buffer is declared here so that it outlives the TIFF handle inside readTiff.
std::unique_ptr<Image> decodeTIFF(const QByteArray& data, quint16* compression)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    return readTiff(&buffer, compression);
}

bool saveTIFF(const QString& fileName, const Image& image, quint16 compression)
{
    if (image.width() == 0 || image.height() == 0)
        return false;
    // Samples are written as 32-bit floats.
    const quint64 samples = image.format() == Image::Format_ARGB ? 4 : 3;
    // Four bytes per sample plus 4096 for tags and strip tables: 1000 x 1000 RGB pixels are
    // estimated at 12004096 bytes.
    if (!fitsEncodingBuffer(image.pixelCount() * samples * 4 + 4096, QStringLiteral("TIFF")))
        return false;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    // Opened for reading too, so that readDevice can serve libtiff if it reads back what it wrote.
    if (!buffer.open(QIODevice::ReadWrite) || !writeTiff(&buffer, image, compression))
        return false;
    // The TIFF handle was already closed when writeTiff returned, so the encoded bytes are
    // complete.
    buffer.close();
    return writeCodecFile(fileName, encoded);
}

} // namespace UniversalImageLoader
