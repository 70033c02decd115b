/*
 * Reads the tags of a movie into a dictionary of characters and a timeline of frames. readTags()
 * cuts the stream into one body per tag, and readTag() either adds a placement to the current
 * frame or passes a definition on. A sprite runs its body through the same loop with its own
 * timeline. The deadline and the bitmap total are shared by the whole read, and exceeding either
 * ends it with an error.
 */
#include "SwfMovie.h"

#include "settings/core/Error.h"
#include "FlashFileInfo.h"
#include "SwfBitmapDecoder.h"

namespace {

enum TagCode {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    JpegTables = 8,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineSprite = 39,
    PlaceObject3 = 70,
    DefineShape4 = 83,
    DefineBitsJpeg4 = 90,
};

constexpr int longTagLength = 0x3f;

} // namespace

void SwfMovie::read(const FlashFileInfo& info, const QString& fileName, QDeadlineTimer deadline)
{
    m_fileName = fileName;
    m_deadline = deadline;
    m_frameRect = info.frameRect();
    const QByteArray& data = info.data();
    SwfStream stream(data, info.frameRateOffset(), data.size() - info.frameRateOffset());
    stream.u16(); // frame rate
    stream.u16(); // frame count: the frames are counted from the tags
    readTags(stream, &m_timeline, false);
}

void SwfMovie::readTags(SwfStream& stream, SwfTimeline* timeline, bool insideSprite)
{
    // Placements gather here until a ShowFrame tag; those with no ShowFrame after them never reach
    // the timeline.
    SwfFrame frame;
    while (!stream.atEnd()) {
        if (m_deadline.hasExpired())
            throw Error(40, QStringLiteral("Reading %1 took too long").arg(m_fileName));
        const quint16 codeAndLength = stream.u16();
        // The upper ten bits are the code and the lower six the length: 0x0085 is code 2 with 5
        // bytes. A length of 63, as in 0x00bf, means that the real length follows in 32 bits.
        const int code = codeAndLength >> 6;
        qint64 length = codeAndLength & longTagLength;
        if (length == longTagLength)
            length = stream.u32();
        if (stream.failed() || length > stream.remaining())
            throw Error(40, QStringLiteral("%1 is damaged: a tag runs past the end of the movie").arg(m_fileName));
        SwfStream body = stream.take(int(length));
        if (code == End)
            break;
        // Each tag reads from its own slice, so a body that fails or is only partly read does not
        // move the start of the next tag.
        readTag(code, body, timeline, &frame, insideSprite);
    }
}

void SwfMovie::readTag(int code, SwfStream& body, SwfTimeline* timeline, SwfFrame* frame, bool insideSprite)
{
    SwfPlacement placement;
    switch (code) {
    case ShowFrame:
        timeline->frames.append(*frame);
        frame->clear();
        break;
    case PlaceObject:
    case PlaceObject2:
    case PlaceObject3:
        if (SwfPlacement::readPlaceObject(body, code == PlaceObject ? 1 : code == PlaceObject2 ? 2 : 3, &placement))
            frame->append(placement);
        break;
    case RemoveObject:
    case RemoveObject2:
        if (SwfPlacement::readRemoveObject(body, code == RemoveObject ? 1 : 2, &placement))
            frame->append(placement);
        break;
    case DefineSprite:
        // Definitions count only at the top level, which also keeps readTags() from nesting more
        // than one level deep.
        if (!insideSprite)
            readSprite(body);
        break;
    default:
        if (!insideSprite)
            readDefinition(code, body);
        break;
    }
}

void SwfMovie::readDefinition(int code, SwfStream& body)
{
    // The tables carry no character id, so they must be handled before the id is read below.
    if (code == JpegTables) {
        m_jpegTables = body.rest();
        return;
    }
    const quint16 id = body.u16();
    if (body.failed())
        return;
    SwfShape shape;
    switch (code) {
    case DefineShape:
    case DefineShape2:
    case DefineShape3:
    case DefineShape4: {
        const int version = code == DefineShape ? 1 : code == DefineShape2 ? 2 : code == DefineShape3 ? 3 : 4;
        if (SwfShape::read(body, version, &shape))
            m_dictionary.addShape(id, shape);
        break;
    }
    case DefineBits:
        // Uses the tables read so far, so they have to come before the bitmaps that depend on
        // them.
        addBitmap(id, SwfBitmapDecoder::decodeJpeg(body.rest(), m_jpegTables));
        break;
    case DefineBitsJpeg2:
        addBitmap(id, SwfBitmapDecoder::decodeJpeg(body.rest()));
        break;
    case DefineBitsJpeg3:
    case DefineBitsJpeg4:
        addBitmap(id, SwfBitmapDecoder::decodeJpegWithAlpha(body, code == DefineBitsJpeg4));
        break;
    case DefineBitsLossless:
    case DefineBitsLossless2:
        addBitmap(id, SwfBitmapDecoder::decodeLossless(body, code == DefineBitsLossless ? 1 : 2));
        break;
    default:
        break;
    }
}

void SwfMovie::readSprite(SwfStream& body)
{
    const quint16 id = body.u16();
    const int statedFrames = body.u16();
    if (body.failed())
        return;
    SwfTimeline timeline;
    timeline.statedFrameCount = statedFrames;
    readTags(body, &timeline, true);
    m_dictionary.addSprite(id, timeline);
}

void SwfMovie::addBitmap(quint16 id, const QImage& image)
{
    // Dropped images leave before the total is raised, so only bitmaps that are kept count towards
    // the limit.
    if (image.isNull() || m_dictionary.contains(id))
        return;
    // The decoded size counts, not the size in the file: 1000 by 1000 pixels of 4 bytes add
    // 4,000,000.
    m_bitmapBytes += image.sizeInBytes();
    if (m_bitmapBytes > maxBitmapBytes)
        throw Error(40, QStringLiteral("%1 holds more bitmap data than can be imported").arg(m_fileName));
    m_dictionary.addBitmap(id, image);
}
