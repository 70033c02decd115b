#include "PngCodec.h"

#include "CodecFiles.h"
#include "Image.h"
#include "PngDirectDecoder.h"
#include "PngReadStructs.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace UniversalImageLoader {

namespace {

// Everything the libpng callbacks touch. Plain data only: libpng leaves its frames by
// longjmp, which must not skip a destructor.
struct ReadState
{
    const uchar* data;
    size_t size;
    size_t position;
    char message[256];
};

void errorCallback(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::strncpy(state->message, message ? message : "unknown error", sizeof(state->message) - 1);
    state->message[sizeof(state->message) - 1] = '\0';
    png_longjmp(png, 1);
}

void warningCallback(png_structp, png_const_charp)
{
    // Warnings (an unknown profile, a bad ancillary chunk) do not stop the read; Qt's
    // reader ignores them as well.
}

void readCallback(png_structp png, png_bytep target, size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->size - state->position)
        png_error(png, "Read Error: the file ends early");
    std::memcpy(target, state->data + state->position, length);
    state->position += length;
}

struct Header
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    bool hasResolution = false;
    png_uint_32 dotsPerMetreX = 0;
    png_uint_32 dotsPerMetreY = 0;
};

// Frames that libpng may longjmp back to; they hold no object with a destructor.
bool readHeaderGuarded(png_structp png, png_infop info, ReadState* state, Header* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, state, readCallback);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    header->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &header->dotsPerMetreX, &header->dotsPerMetreY, &unit) != 0
        && unit == PNG_RESOLUTION_METER)
        header->hasResolution = true;
    return true;
}

bool setTransformsGuarded(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_expand(png);   // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_scale_16(png); // 16-bit samples rounded to 8 bits
    png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png); // QImage's 32-bit pixels are B, G, R, A in memory
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(png); // A, R, G, B in memory
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRowsGuarded(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // What follows the image data is not read: a file whose rows are all there loads.
    png_read_image(png, rows);
    return true;
}

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

QString libpngMessage(const ReadState& state)
{
    return QStringLiteral("libpng error: %1").arg(QString::fromLocal8Bit(state.message));
}

} // namespace

bool decodePNG(const QByteArray& data, QImage* image, QString* reason)
{
    ReadState state{reinterpret_cast<const uchar*>(data.constData()), size_t(data.size()), 0, {0}};
    if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) != 0)
        return fail(reason, QStringLiteral("not a PNG file"));
    if (PngDirectDecoder::decode(data, image))
        return true;
    PngReadStructs structs(&state, errorCallback, warningCallback);
    if (!structs.png || !structs.info)
        return fail(reason, QStringLiteral("out of memory"));
    Header header;
    if (!readHeaderGuarded(structs.png, structs.info, &state, &header))
        return fail(reason, libpngMessage(state));
    if (!Image::isAcceptableSize(header.width, header.height)) {
        return fail(reason, refusedSizeReason(header.width, header.height));
    }
    if (!setTransformsGuarded(structs.png, structs.info))
        return fail(reason, libpngMessage(state));
    if (png_get_rowbytes(structs.png, structs.info) != size_t(header.width) * 4)
        return fail(reason, QStringLiteral("unexpected row layout"));

    QImage decoded(int(header.width), int(header.height), header.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (decoded.isNull())
        return fail(reason, QStringLiteral("out of memory"));
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = decoded.scanLine(int(y));
    if (!readRowsGuarded(structs.png, rows.data()))
        return fail(reason, libpngMessage(state));
    if (header.hasResolution) {
        decoded.setDotsPerMeterX(int(qMin<png_uint_32>(header.dotsPerMetreX, INT_MAX)));
        decoded.setDotsPerMeterY(int(qMin<png_uint_32>(header.dotsPerMetreY, INT_MAX)));
    }
    *image = decoded;
    return true;
}

bool loadPNG(const QString& fileName, QImage* image, QString* reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(reason, file.errorString());
    if (file.size() > MaxCodecFileSize)
        return fail(reason, QStringLiteral("the file is larger than %1 bytes").arg(MaxCodecFileSize));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(reason, file.errorString());
    return decodePNG(data, image, reason);
}

} // namespace UniversalImageLoader
