/*
 * Produces PNG streams in two ways, both through a chunk sink that is told which piece of a chunk
 * each write holds. encode compresses the image in memory with one set of parameters: libpng calls
 * back into the sink, and a plain context struct carries status and message out past libpng's
 * longjmp. copyStream leaves the compressed data as it is and walks the input chunk by chunk, with
 * fresh CRCs. In both, finish must follow the last write before the totals are read.
 */
#include "PngStreamWriter.h"

#include "PngChunkSink.h"
#include "PngOptimizerFailure.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace {

// Everything the libpng callbacks of one encoding touch. Plain data only: libpng leaves its
// frames by longjmp, which must not skip a destructor.
struct WriteContext
{
    PngChunkSink* sink;
    // The sink's last result. It outlives the jump out of libpng and lets encode tell an exceeded
    // limit from a real failure.
    PngChunkSink::Status status;
    char message[256];
    QStringList* warnings;
};

PngChunkSink::Piece pieceOf(png_uint_32 ioState)
{
    // The mask drops the bits for reading or writing and leaves only the position within the
    // stream.
    switch (ioState & PNG_IO_MASK_LOC) {
    case PNG_IO_SIGNATURE:
        return PngChunkSink::Signature;
    case PNG_IO_CHUNK_HDR:
        return PngChunkSink::ChunkHeader;
    case PNG_IO_CHUNK_CRC:
        return PngChunkSink::ChunkCrc;
    default:
        return PngChunkSink::ChunkData;
    }
}

void writeCallback(png_structp png, png_bytep data, size_t length)
{
    auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
    try {
        context->status = context->sink->write(pieceOf(png_get_io_state(png)), data, length);
    } catch (...) {
        // A device that cannot grow its buffer: no exception may cross libpng's frames.
        context->status = PngChunkSink::Status::WriteFailed;
    }
    // The text is only a way to leave libpng: encode looks at the status first, so "output" is not
    // reported.
    if (context->status != PngChunkSink::Status::Ok)
        png_error(png, "output");
}

// Empty on purpose: given a null flush function, libpng would install its own, which treats the
// I/O pointer as a C FILE.
void flushCallback(png_structp)
{
}

void errorCallback(png_structp png, png_const_charp message)
{
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    // Copied, because the message may lie in a libpng stack frame that the jump discards.
    std::strncpy(context->message, message ? message : "", sizeof context->message - 1);
    context->message[sizeof context->message - 1] = '\0';
    png_longjmp(png, 1);
}

void warningCallback(png_structp png, png_const_charp message)
{
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    try {
        context->warnings->append(QString::fromLatin1(message));
    } catch (...) {
        // a lost warning is no reason to leave libpng through an exception
    }
}

// Borrowed pointers only: encode owns the vectors behind them, so a jump out of encodeGuarded
// skips no destructor.
struct EncodeSetup
{
    const PngOptimizerImage* image;
    const PngTrialParams* params;
    int windowBits;
    png_bytepp rows;
    const png_unknown_chunk* unknownChunks;
    int unknownChunkCount;
};

// The only frame that libpng may longjmp back to; it holds no object with a destructor.
bool encodeGuarded(png_structp png, png_infop info, const EncodeSetup& setup)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const PngOptimizerImage& image = *setup.image;
    const PngTrialParams& params = *setup.params;
    png_set_compression_level(png, params.compressionLevel);
    png_set_compression_mem_level(png, params.memoryLevel);
    png_set_compression_strategy(png, params.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PngStreamWriter::libpngFilterFlags(params.filter));
    // Huffman-only coding finds no matches and run-length coding only matches at distance one, so
    // a 2^9 = 512 byte window is enough and the configured size is ignored.
    if (params.strategy == Z_HUFFMAN_ONLY || params.strategy == Z_RLE)
        png_set_compression_window_bits(png, 9);
    else if (setup.windowBits > 0)
        png_set_compression_window_bits(png, setup.windowBits);
    // Without this libpng drops unknown chunks whose type is not marked safe to copy.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);

    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType, image.interlaceMethod,
                 image.compressionMethod, image.filterMethod);
    png_set_rows(png, info, setup.rows);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    if (image.hasTrns) {
        // An empty alpha table goes in as null with count zero, which leaves the colour key as the
        // transparency.
        png_set_tRNS(png, info, image.trnsAlpha.empty() ? nullptr : image.trnsAlpha.data(), int(image.trnsAlpha.size()),
                     &image.trnsColor);
    }
    if (image.hasBkgd)
        png_set_bKGD(png, info, &image.bkgd);
    // libpng takes the number of entries from the palette set above, so PLTE must come first and a
    // histogram of another length is left out.
    if (!image.hist.empty() && image.hist.size() == image.palette.size())
        png_set_hIST(png, info, image.hist.data());
    if (image.hasSbit)
        png_set_sBIT(png, info, &image.sbit);
    if (setup.unknownChunkCount > 0)
        png_set_unknown_chunks(png, info, setup.unknownChunks, setup.unknownChunkCount);

    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

QString statusMessage(PngChunkSink::Status status)
{
    switch (status) {
    case PngChunkSink::Status::FinalizeFailed:
        return QStringLiteral("Can't finalize IDAT");
    case PngChunkSink::Status::WriteFailed:
        return QStringLiteral("Can't write the output file");
    default:
        return QString();
    }
}

} // namespace

PngStreamWriter::PngStreamWriter(const PngOptimizerImage& image, int windowBits)
    : m_image(image)
    , m_windowBits(windowBits)
{
}

int PngStreamWriter::libpngFilterFlags(int deltaFilter)
{
    static const int flags[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    // Values 0 to 4 force one filter on every row; 5 and anything out of range let libpng choose
    // for each row.
    return deltaFilter >= 0 && deltaFilter <= 5 ? flags[deltaFilter] : PNG_ALL_FILTERS;
}

PngEncoding PngStreamWriter::encode(const PngTrialParams& params, const QAtomicInteger<quint32>* idatLimit) const
{
    PngEncoding result;
    QBuffer buffer(&result.stream);
    buffer.open(QIODevice::WriteOnly);
    // The IDAT length is not known before the data is compressed: the sink fills it in afterwards.
    PngChunkSink sink(&buffer, 0, idatLimit);
    WriteContext context{&sink, PngChunkSink::Status::Ok, {0}, &result.warnings};

    std::vector<png_unknown_chunk> unknownChunks = m_image.unknownChunkRecords();
    // Copies the table of row pointers, not the pixels: libpng wants a non-const table, and each
    // call gets its own while the image stays untouched.
    std::vector<png_bytep> rows = m_image.rows;
    const EncodeSetup setup{&m_image, &params, m_windowBits, rows.data(), unknownChunks.data(), int(unknownChunks.size())};

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, errorCallback, warningCallback);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failed allocations; the destroy call copes with a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        result.error = QStringLiteral("Out of memory");
        return result;
    }
    png_set_write_fn(png, &context, writeCallback, flushCallback);
    const bool written = encodeGuarded(png, info, setup);
    png_destroy_write_struct(&png, &info);

    // finish runs only after a complete write, and can itself still turn the result into a
    // failure.
    if (written)
        context.status = sink.finish();
    result.idatTotal = sink.idatTotal();
    result.plteTrnsTotal = sink.plteTrnsTotal();
    // Passing the limit is an expected outcome, so it sets tooBig and no error. A sink failure
    // comes next, and libpng's own message is used only when the sink was content.
    if (context.status == PngChunkSink::Status::IdatTooBig) {
        result.tooBig = true;
        result.stream.clear();
    } else if (context.status != PngChunkSink::Status::Ok) {
        result.error = statusMessage(context.status);
    } else if (!written) {
        result.error = QString::fromLatin1(context.message);
    }
    // A failed encoding hands back no partial stream.
    if (!result.error.isEmpty())
        result.stream.clear();
    return result;
}

PngStreamWriter::CopyTotals PngStreamWriter::copyStream(QIODevice* input, QIODevice* output, quint32 idatLength)
{
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto fail = [](PngChunkSink::Status status) {
        if (status != PngChunkSink::Status::Ok)
            throw PngOptimizerFailure{statusMessage(status)};
    };
    PngChunkSink sink(output, idatLength);
    if (!input->seek(0))
        throw PngOptimizerFailure{QStringLiteral("Read error")};
    fail(sink.write(PngChunkSink::Signature, signature, sizeof signature));

    QByteArray piece;
    bool first = true;
    for (;;) {
        uchar header[8];
        if (input->read(reinterpret_cast<char*>(header), 8) != 8)
            throw PngOptimizerFailure{QStringLiteral("Read error")};
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > 0x7FFFFFFF) {
            // Read as a length, a signature gives 0x89504E47, above the PNG maximum of 0x7FFFFFFF.
            // At the very start it is skipped, as one has already been written, so input that
            // begins directly with a chunk works too. Anywhere else such a length is a data error.
            if (first && std::memcmp(header, signature, 4) == 0) {
                first = false;
                continue;
            }
            throw PngOptimizerFailure{QStringLiteral("Data error")};
        }
        first = false;
        fail(sink.write(PngChunkSink::ChunkHeader, header, 8));
        // A PNG CRC covers type and data but not the length, hence the start at offset 4.
        unsigned long crc = crc32(0L, header + 4, 4);
        for (quint32 left = length; left > 0;) {
            // Pieces of at most 65536 bytes bound the memory used: a 150000-byte chunk goes as
            // 65536, 65536 and 18928. Shorter reads are fine, because only the bytes received are
            // subtracted.
            piece = input->read(qMin<quint32>(left, 1 << 16));
            if (piece.isEmpty())
                throw PngOptimizerFailure{QStringLiteral("Read error")};
            const auto* bytes = reinterpret_cast<png_const_bytep>(piece.constData());
            crc = crc32(crc, bytes, uInt(piece.size()));
            fail(sink.write(PngChunkSink::ChunkData, bytes, size_t(piece.size())));
            left -= quint32(piece.size());
        }
        // The input's CRC is replaced by one computed here.
        if (input->read(4).size() != 4)
            throw PngOptimizerFailure{QStringLiteral("Read error")};
        uchar crcBytes[4];
        qToBigEndian<quint32>(quint32(crc), crcBytes);
        fail(sink.write(PngChunkSink::ChunkCrc, crcBytes, 4));
        // Whatever follows IEND in the input is not copied.
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
    }
    fail(sink.finish());
    return CopyTotals{sink.idatTotal(), sink.plteTrnsTotal(), sink.fileSize()};
}
