#pragma once

#include <QAtomicInt>
#include <QImage>
#include <QSize>
#include <QString>

#include <list>

// One entry of the image cache, shared by every GCachedImage handle that refers to it.
// The image of an entry never changes. Size and null state are fixed at creation and
// read without a lock; the other fields belong to GImageCache and are guarded by its mutex.
class GCachedImagePrivate
{
public:
    enum class State {
        Resident, // pixels in memory and counted
        Evicted,  // pixels still in memory but no longer counted; waits for its swap file
        Swapped,  // pixels only in the swap file
        Reading   // swap file being read back, bytes already reserved
    };

    explicit GCachedImagePrivate(const QImage& image);
    ~GCachedImagePrivate();

    GCachedImagePrivate(const GCachedImagePrivate&) = delete;
    GCachedImagePrivate& operator=(const GCachedImagePrivate&) = delete;

    QImage image();
    QSize size() const { return QSize(width, height); }
    bool isNull() const { return nullImage; }
    // What the entry counts against the budget while its pixels are in memory.
    qint64 byteCount() const { return qint64(width) * height * 4; }

    QAtomicInt ref;
    const int width;
    const int height;
    const bool nullImage;

    QImage pixels;
    State state = State::Resident;
    bool counted = false;
    bool inRecentList = false;
    bool writing = false;  // a thread is writing the swap file
    bool released = false; // last handle went while the swap file was being written
    std::list<GCachedImagePrivate*>::iterator recentPosition;
    QString swapFileName;
};
