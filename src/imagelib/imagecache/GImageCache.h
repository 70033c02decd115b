#pragma once

#include <QImage>
#include <QObject>
#include <QTemporaryDir>

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

class GCachedImagePrivate;

// The process-wide least-recently-used cache behind GCachedImage. It counts
// width x height x 4 bytes for every image held in memory and, beyond its budget,
// writes the least recently used images to swap files in a private temporary folder.
//
// One mutex guards the bookkeeping only: swap files are written and read with the
// mutex released, so pool threads working on other images never wait for the disk.
class GImageCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 defaultLimit = qint64(1) << 31;

    static GImageCache* instance();

    // Creates an entry (ref 0) and makes room for it. Throws Error 54 when a swap file
    // cannot be written; the new entry is gone again then.
    GCachedImagePrivate* add(const QImage& image);
    // Unlinks and destroys an entry whose last handle went.
    void remove(GCachedImagePrivate* entry);
    // The entry's image, read back from its swap file when needed; marks it most recently used.
    QImage fetch(GCachedImagePrivate* entry);
    // Swaps least recently used images out until used + needed fits the budget.
    void makeRoom(qint64 needed);

    qint64 limit() const;
    void setLimit(qint64 bytes);
    qint64 used() const;
    int entryCount() const;
    bool isInMemory(const GCachedImagePrivate* entry) const;
    // The private folder of the swap files (empty until the first swap-out).
    QString swapFolder() const;
    // Statistics: images taken out of memory, swap files written, images read back.
    quint64 swapOutCount() const;
    quint64 swapWriteCount() const;
    quint64 swapInCount() const;

signals:
    void lowMemoryWarning();

private:
    GImageCache();

    // Takes the entry out of the budget; true when its swap file still has to be written.
    bool evictLocked(GCachedImagePrivate* victim);
    void restoreLocked(GCachedImagePrivate* entry);
    void writeSwapFile(GCachedImagePrivate* victim, const QImage& pixels, const QString& folder);
    QString swapFolderLocked();
    void linkRecentLocked(GCachedImagePrivate* entry);
    void unlinkRecentLocked(GCachedImagePrivate* entry);
    void countLocked(GCachedImagePrivate* entry);
    void uncountLocked(GCachedImagePrivate* entry);
    QImage readSwapFile(GCachedImagePrivate* entry);

    // Standard rather than Qt locks: a ThreadSanitizer build sees how they order the
    // threads, while QMutex waits inside the Qt library, where it cannot look.
    mutable std::mutex mutex;
    std::condition_variable readFinished;
    std::list<GCachedImagePrivate*> recentList; // resident entries, least recently used first
    qint64 limitBytes = defaultLimit;
    qint64 usedBytes = 0;
    int entries = 0;
    quint64 swapOuts = 0;
    quint64 swapWrites = 0;
    quint64 swapIns = 0;
    std::unique_ptr<QTemporaryDir> swapDir;
};
