/*
 * Pulls a PNG stream through libpng into an image and, on the way, gathers facts about the stream
 * itself. read drives two guarded libpng phases, header then pixels, and afterwards copies
 * palette, transparency and kept chunks out of libpng's structures. Every byte passes through
 * readData, which watches libpng's I/O state to spot chunk headers and so can count IDAT data and
 * mark chunks to be kept raw before libpng handles them. Errors travel as text in the failure
 * buffer across a longjmp and become exceptions or warnings in read. A reader serves one stream,
 * since its first-read flag and chunk counter are not reset.
 */
#include "PngStreamReader.h"

#include "PngOptimizerFailure.h"
#include "PngOptimizerLog.h"
#include "imagelib/codecs/PngReadStructs.h"

#include <QIODevice>
#include <QtEndian>

#include <csetjmp>
#include <cstring>
#include <new>

namespace {

void setFailure(PngStreamReader* reader, const char* message)
{
    // strncpy adds no terminator when the text fills the buffer, so messages are cut to 255
    // characters and the last byte is set by hand.
    std::strncpy(reader->failure, message ? message : "", sizeof reader->failure - 1);
    reader->failure[sizeof reader->failure - 1] = '\0';
}

void readCallback(png_structp png, png_bytep data, size_t length)
{
    auto* reader = static_cast<PngStreamReader*>(png_get_io_ptr(png));
    bool read = false;
    try {
        read = reader->readData(png, data, length);
    } catch (...) {
        // no exception may cross libpng's frames
        setFailure(reader, "Can't read the input file or unexpected end of file");
    }
    // Raised after the try block has ended, because png_error jumps away and must not do so from
    // inside an exception handler.
    if (!read)
        png_error(png, reader->failure);
}

void errorCallback(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngStreamReader*>(png_get_error_ptr(png));
    // readCallback passes the failure buffer itself as the message; copying it onto itself would
    // be an overlapping strncpy, which is undefined.
    if (message != reader->failure)
        setFailure(reader, message);
    // libpng requires its error handler not to return; this lands in the setjmp of whichever
    // guarded function is running.
    png_longjmp(png, 1);
}

void warningCallback(png_structp png, png_const_charp message)
{
    static_cast<PngStreamReader*>(png_get_error_ptr(png))->warn(message);
}

// Frames that libpng may longjmp back to; they hold no object with a destructor.
bool readInfoGuarded(png_structp png, png_infop info, PngStreamReader* reader)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // With an empty list this sets the default for chunk types libpng does not know. Known
    // ancillary types are added one by one in handleChunk.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    png_set_read_fn(png, reader, readCallback);
    png_read_info(png, info);
    // Must come before the update call: png_read_image then runs all Adam7 passes and delivers
    // full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readImageGuarded(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool isType(png_const_bytep type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

const PngOptimizerFailure inconsistentLibpng{QStringLiteral("[internal error] Inconsistent internal structures (incorrect libpng?)")};

} // namespace

PngStreamReader::PngStreamReader(QIODevice* input, PngInputStatus& status, PngOptimizerLog& log)
    : m_input(input)
    , m_status(status)
    , m_log(log)
{
}

void PngStreamReader::warn(const char* message)
{
    // Reached both from libpng's warning callback and from read when the pixel data breaks off, so
    // either one marks the input as erroneous and asks for new IDAT data.
    m_status.inputErrors = true;
    m_status.newIdatNeeded = true;
    try {
        m_log.print("Warning: %s\n", message);
    } catch (...) {
        // never leave libpng through an exception
    }
}

bool PngStreamReader::readData(png_structp png, png_bytep data, size_t length)
{
    // Taken before reading, because the first call needs the offset at which the PNG data begins.
    const qint64 position = m_input->pos();
    if (m_input->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length)) {
        setFailure(this, "Can't read the input file or unexpected end of file");
        return false;
    }
    if (m_firstRead) {
        m_firstRead = false;
        if (position < 0) {
            setFailure(this, "Can't get the file-position indicator in input file");
            return false;
        }
        m_status.hasPngDatastream = true;
        // The I/O state tells whether libpng was fetching the signature or already something else
        // at this first read.
        m_status.beganWithSignature = (png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_SIGNATURE;
        m_status.pngDataAtOffset0 = position == 0;
        // The count starts at the offset and grows with each read: a stream at offset 128 stands
        // at 136 after its 8 signature bytes.
        m_status.fileSize = quint64(position);
    }
    m_status.fileSize += length;
    // libpng fetches the length and type of a chunk as one 8-byte read, so this condition sees
    // each header once.
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR && length == 8)
        countChunk(png, data);
    return true;
}

void PngStreamReader::countChunk(png_structp png, png_const_bytep header)
{
    const quint32 length = qFromBigEndian<quint32>(header);
    png_const_bytep type = header + 4;
    if (isType(type, "IDAT")) {
        // Only the second and later IDAT chunks mean that the data is split.
        if (++m_idatChunks > 1)
            m_status.idatSplit = true;
        m_status.idatTotal += length;
    } else if (isType(type, "PLTE") || isType(type, "tRNS")) {
        // The 12 bytes are the chunk's length, type and CRC fields; a 256-colour PLTE counts as
        // 768 + 12 = 780. The IDAT total above leaves them out.
        m_status.plteTrnsTotal += quint64(length) + 12;
    } else {
        handleChunk(png, type);
    }
}

void PngStreamReader::handleChunk(png_structp png, png_const_bytep type)
{
    // Bit 5 of the first letter is the PNG ancillary bit: 'I' (0x49) has it clear and is critical,
    // 't' (0x74) has it set.
    const bool critical = !(type[0] & 0x20);
    // These types must stay parsed by libpng, since loadImageInfo fetches them through their own
    // getters; kept raw they would be missing there.
    if (critical || isType(type, "tRNS") || isType(type, "bKGD") || isType(type, "hIST") || isType(type, "sBIT"))
        return;
    if (isType(type, "dSIG"))
        m_status.digitalSignature = true;
    if (isType(type, "acTL") || isType(type, "fcTL") || isType(type, "fdAT"))
        m_status.apngChunks = true;
    if (isType(type, "fdAT"))
        m_status.severalImages = true;
    // Kept raw, the chunk reaches the output as it came, at the same place.
    if (png_handle_as_unknown(png, type) == PNG_HANDLE_CHUNK_AS_DEFAULT) {
        // libpng's chunk list uses five bytes per name, the last a terminator. The check above
        // registers a type once, however often it occurs. This runs while the header is being
        // delivered, so it already applies to the current chunk.
        png_byte name[5] = {type[0], type[1], type[2], type[3], 0};
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, name, 1);
    }
}

void PngStreamReader::read(PngOptimizerImage& image)
{
    image.clear();
    PngReadStructs structs(this, errorCallback, warningCallback);
    if (!structs.info)
        throw PngOptimizerFailure{QStringLiteral("Out of memory")};
    if (!readInfoGuarded(structs.png, structs.info, this))
        throw PngOptimizerFailure{QString::fromLatin1(failure)};

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(structs.png, structs.info, &width, &height, &bitDepth, &colorType, &interlace, &compression, &filter);
    if (width == 0 || height == 0)
        throw PngOptimizerFailure{QStringLiteral("Inconsistent data in libpng")};
    if (height >= 0x40000000)
        throw PngOptimizerFailure{QStringLiteral("Image height is too large")};
    image.width = width;
    image.height = height;
    image.bitDepth = bitDepth;
    image.colorType = colorType;
    image.interlaceMethod = interlace;
    image.compressionMethod = compression;
    image.filterMethod = filter;
    // libpng writes rows of its own length, so the image's computed length must agree before rows
    // are allocated and handed over.
    if (png_get_rowbytes(structs.png, structs.info) != image.rowBytes())
        throw inconsistentLibpng;
    image.allocateRows();

    if (!readImageGuarded(structs.png, structs.info, image.rows.data())) {
        // The rows exist: what was read stays, the rest is zero, and the run will refuse to go on.
        warn(failure);
    }
    // Also runs after damaged pixel data, with whatever chunks libpng had stored by then.
    loadImageInfo(structs.png, structs.info, image);

    if (m_status.fileSize == 0) {
        const qint64 size = m_input->size();
        // Zero stands for an unknown size. The device's size is taken only from 1 to 0x7FFFFFFF;
        // otherwise zero stays and a warning is logged.
        m_status.fileSize = size > 0 && size <= 0x7FFFFFFF ? quint64(size) : 0;
        if (m_status.fileSize == 0)
            m_log.print("Warning: %s\n", "Can't get the correct file size");
    }
}

// The getters return pointers into libpng's structures, so everything is copied into the image,
// which outlives them.
void PngStreamReader::loadImageInfo(png_structp png, png_infop info, PngOptimizerImage& image) const
{
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(png, info, &palette, &paletteSize) & PNG_INFO_PLTE)
        image.palette.assign(palette, palette + paletteSize);
    if (image.isPalette() && image.palette.empty())
        throw PngOptimizerFailure{QStringLiteral("Inconsistent data in libpng")};

    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColor = nullptr;
    // tRNS has two forms: an alpha table for palette images and a single colour key for the
    // others.
    if (png_get_tRNS(png, info, &trnsAlpha, &trnsCount, &trnsColor) & PNG_INFO_tRNS) {
        image.hasTrns = true;
        if (image.isPalette()) {
            if (!trnsAlpha && trnsCount > 0)
                throw inconsistentLibpng;
            image.trnsAlpha.assign(trnsAlpha, trnsAlpha + trnsCount);
        } else if (trnsColor) {
            image.trnsColor = *trnsColor;
        }
    }
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) & PNG_INFO_bKGD) {
        image.hasBkgd = true;
        image.bkgd = *background;
    }
    png_uint_16p hist = nullptr;
    // The getter gives no count; hIST has one entry per palette colour, so the palette must be
    // loaded first.
    if ((png_get_hIST(png, info, &hist) & PNG_INFO_hIST) && hist)
        image.hist.assign(hist, hist + image.palette.size());
    png_color_8p sbit = nullptr;
    if (png_get_sBIT(png, info, &sbit) & PNG_INFO_sBIT) {
        image.hasSbit = true;
        image.sbit = *sbit;
    }
    png_unknown_chunkp unknown = nullptr;
    const int unknownCount = png_get_unknown_chunks(png, info, &unknown);
    for (int i = 0; i < unknownCount; ++i) {
        PngRawChunk chunk;
        std::memcpy(chunk.name, unknown[i].name, 4);
        chunk.data.assign(unknown[i].data, unknown[i].data + unknown[i].size);
        // The location records where the chunk stood relative to PLTE and IDAT, which libpng needs
        // to write it back in the same place.
        chunk.location = unknown[i].location;
        image.unknownChunks.push_back(std::move(chunk));
    }
}
