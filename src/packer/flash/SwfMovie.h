#pragma once

#include "SwfDictionary.h"
#include "SwfStream.h"
#include "SwfTimeline.h"

#include <QDeadlineTimer>
#include <QString>

class FlashFileInfo;

// A movie read into memory: the characters it defines and its main timeline. Tags this
// renderer does not draw (scripts, text, morphs, sound, video, buttons, fonts) are skipped;
// a character whose body is damaged is left out.
class SwfMovie
{
public:
    // Decoded bitmaps of one movie may take this many bytes at most.
    static constexpr qint64 maxBitmapBytes = 512 * 1024 * 1024;

    // Reads the tags after the header. Throws Error 40 when a tag runs past the end of the
    // data that holds it, when the bitmaps need too much memory and when the deadline
    // passes.
    void read(const FlashFileInfo& info, const QString& fileName,
              QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    const SwfDictionary& dictionary() const { return m_dictionary; }
    const SwfTimeline& timeline() const { return m_timeline; }
    SwfRect frameRect() const { return m_frameRect; }
    int frameCount() const { return m_timeline.frameCount(); }

private:
    void readTags(SwfStream& stream, SwfTimeline* timeline, bool insideSprite);
    void readTag(int code, SwfStream& body, SwfTimeline* timeline, SwfFrame* frame, bool insideSprite);
    void readDefinition(int code, SwfStream& body);
    void readSprite(SwfStream& body);
    void addBitmap(quint16 id, const QImage& image);

    SwfDictionary m_dictionary;
    SwfTimeline m_timeline;
    SwfRect m_frameRect;
    QByteArray m_jpegTables;
    qint64 m_bitmapBytes = 0;
    QString m_fileName;
    QDeadlineTimer m_deadline;
};
