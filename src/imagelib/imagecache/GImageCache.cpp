/*
 * Keeps image pixels within a byte budget by moving the least recently used ones to swap files and
 * reading them back on demand. New or returning images are counted first and makeRoom then evicts
 * from the front of recentList, so the total may exceed the limit for a while. One mutex guards
 * totals, list and entry states, but it is released during file access and signals; the writing
 * flag and the Reading state protect an entry meanwhile. Methods ending in Locked expect the
 * caller to hold the mutex.
 */
#include "GImageCache.h"

#include "GCachedImagePrivate.h"
#include "GImageSwapFile.h"
#include "settings/core/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

namespace {

// The cache lives as long as the process; its swap folder must not outlive it.
void removeSwapFolderAtExit()
{
    const QString folder = GImageCache::instance()->swapFolder();
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

} // namespace

GImageCache::GImageCache()
{
    // The first use may come from any thread; this gives the object the application's thread for
    // queued calls.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

GImageCache* GImageCache::instance()
{
    // Never deleted, so handles destroyed during process exit still find a cache.
    static GImageCache* const cache = new GImageCache;
    return cache;
}

// The entry is returned with a reference count of zero, and the caller must take the first count.
// It joins the end of the recent list, so older images are evicted before it.
GCachedImagePrivate* GImageCache::add(const QImage& image)
{
    auto* entry = new GCachedImagePrivate(image);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++entries;
        countLocked(entry);
        linkRecentLocked(entry);
    }
    try {
        makeRoom(0);
    } catch (...) {
        remove(entry);
        throw;
    }
    return entry;
}

void GImageCache::remove(GCachedImagePrivate* entry)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        --entries;
        unlinkRecentLocked(entry);
        uncountLocked(entry);
        // The writing thread still uses the entry without the lock, so deleting it here would
        // leave that thread with a dangling pointer.
        if (entry->writing) {
            entry->released = true; // the writing thread destroys it
            return;
        }
    }
    // Done outside the lock, because the destructor may delete a file.
    delete entry;
}

// The caller must hold a reference throughout, since the lock is dropped on some paths. Each pass
// of the loop acts on the state found at that moment.
QImage GImageCache::fetch(GCachedImagePrivate* entry)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        switch (entry->state) {
        case GCachedImagePrivate::State::Resident:
            // Unlinking and linking again moves the entry to the end, making it the most recently
            // used.
            unlinkRecentLocked(entry);
            linkRecentLocked(entry);
            return entry->pixels;
        case GCachedImagePrivate::State::Evicted: {
            // Still in memory: take it back; the file being written stays good for later.
            entry->state = GCachedImagePrivate::State::Resident;
            countLocked(entry);
            linkRecentLocked(entry);
            // Copied under the lock: once it is released, another thread may evict the entry and
            // clear its pixels.
            const QImage image = entry->pixels;
            lock.unlock();
            makeRoom(0);
            return image;
        }
        case GCachedImagePrivate::State::Reading:
            // Another thread is reading the file. After waking, the state is examined again:
            // Resident on success, or Swapped after a failure, in which case this thread tries the
            // read itself.
            readFinished.wait(lock);
            break;
        case GCachedImagePrivate::State::Swapped:
            entry->state = GCachedImagePrivate::State::Reading;
            countLocked(entry); // reserves the bytes before room is made
            lock.unlock();
            return readSwapFile(entry);
        }
    }
}

// Expects an entry in state Reading, already counted, and no lock held. Such an entry is not in
// the recent list, so makeRoom cannot choose it as a victim.
QImage GImageCache::readSwapFile(GCachedImagePrivate* entry)
{
    QImage image;
    try {
        makeRoom(0);
        image = GImageSwapFile::read(entry->swapFileName, entry->size());
    } catch (...) {
        std::unique_lock<std::mutex> lock(mutex);
        // Gives back the reserved bytes and returns to Swapped, so that waiting threads wake up
        // and can retry.
        uncountLocked(entry);
        entry->state = GCachedImagePrivate::State::Swapped;
        readFinished.notify_all();
        throw;
    }
    std::unique_lock<std::mutex> lock(mutex);
    entry->pixels = image;
    entry->state = GCachedImagePrivate::State::Resident;
    linkRecentLocked(entry);
    ++swapIns;
    readFinished.notify_all();
    return image;
}

// Evicts until the counted bytes plus needed fit the limit: with a limit of 100 and 120 in use,
// evicting an image of 30 leaves 90 and ends the loop. Must be called without the lock, which is
// taken anew on each pass.
void GImageCache::makeRoom(qint64 needed)
{
    bool warned = false;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        if (usedBytes + needed <= limitBytes)
            return;
        if (!warned) {
            warned = true;
            // Emitted unlocked so that directly connected slots can use the cache. The total is
            // then checked again, as they may have released images.
            lock.unlock();
            emit lowMemoryWarning();
            continue;
        }
        // Nothing is left to evict, so the budget stays exceeded instead of the call failing.
        if (recentList.empty())
            return;
        GCachedImagePrivate* victim = recentList.front();
        if (!evictLocked(victim))
            continue;
        QString folder;
        try {
            folder = swapFolderLocked();
        } catch (...) {
            restoreLocked(victim);
            throw;
        }
        // Shares the pixel data, so the write can go on unlocked even if the entry changes.
        const QImage pixels = victim->pixels;
        victim->writing = true;
        lock.unlock();
        writeSwapFile(victim, pixels, folder);
    }
}

// Takes the victim out of the list and the total. Returns true only when the caller still has to
// write a swap file.
bool GImageCache::evictLocked(GCachedImagePrivate* victim)
{
    unlinkRecentLocked(victim);
    uncountLocked(victim);
    if (victim->writing) {
        // Taken back while its file was being written: that write finishes the eviction.
        victim->state = GCachedImagePrivate::State::Evicted;
        return false;
    }
    if (!victim->swapFileName.isEmpty()) {
        // Written before: the image never changes, so the file is still good.
        victim->pixels = QImage();
        victim->state = GCachedImagePrivate::State::Swapped;
        ++swapOuts;
        return false;
    }
    victim->state = GCachedImagePrivate::State::Evicted;
    return true;
}

void GImageCache::restoreLocked(GCachedImagePrivate* entry)
{
    entry->state = GCachedImagePrivate::State::Resident;
    countLocked(entry);
    // Inserted at the front, unlike linkRecentLocked, which appends.
    entry->recentPosition = recentList.insert(recentList.begin(), entry);
    entry->inRecentList = true;
}

// Runs without the lock while writing, then settles whatever happened to the entry in the
// meantime: released, taken back by fetch, or still evicted.
void GImageCache::writeSwapFile(GCachedImagePrivate* victim, const QImage& pixels, const QString& folder)
{
    QString fileName;
    QString failure;
    try {
        fileName = GImageSwapFile::write(pixels, folder);
    } catch (const Error& error) {
        failure = error.message;
    }
    std::unique_lock<std::mutex> lock(mutex);
    victim->writing = false;
    victim->swapFileName = fileName;
    if (failure.isEmpty())
        ++swapWrites;
    if (victim->released) {
        lock.unlock();
        delete victim; // its memory is free now, whether the file was written or not
        return;
    }
    // If fetch made the entry resident again, its pixels stay and the file is kept for a later
    // eviction.
    if (victim->state == GCachedImagePrivate::State::Evicted) {
        if (failure.isEmpty()) {
            victim->pixels = QImage();
            victim->state = GCachedImagePrivate::State::Swapped;
            ++swapOuts;
        } else {
            // Keep the pixels rather than lose the image; it is tried first next time.
            restoreLocked(victim);
        }
    }
    // Thrown only after the entry is consistent again; unwinding releases the lock.
    if (!failure.isEmpty())
        throw Error(54, failure);
}

QString GImageCache::swapFolderLocked()
{
    if (!swapDir) {
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/atlasmith-swap-XXXXXX"));
        // Only the owner may enter the folder, since it holds image contents.
        if (!folder->isValid()
            || !QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw Error(54, QStringLiteral("Can't write file %1").arg(folder->path()));
        swapDir = std::move(folder);
        // Reached once, because swapDir is set from then on; a failed attempt leaves it empty and
        // the next call tries again.
        std::atexit(removeSwapFolderAtExit);
    }
    return swapDir->path();
}

void GImageCache::linkRecentLocked(GCachedImagePrivate* entry)
{
    // Evicting an image without bytes would free nothing, so it is never listed.
    if (entry->inRecentList || entry->byteCount() == 0)
        return;
    entry->recentPosition = recentList.insert(recentList.end(), entry);
    entry->inRecentList = true;
}

void GImageCache::unlinkRecentLocked(GCachedImagePrivate* entry)
{
    if (!entry->inRecentList)
        return;
    // The stored iterator makes removal constant-time and stays valid while other list entries
    // come and go.
    recentList.erase(entry->recentPosition);
    entry->inRecentList = false;
}

// The counted flag makes repeated calls harmless, so an entry's bytes enter the total once.
void GImageCache::countLocked(GCachedImagePrivate* entry)
{
    if (entry->counted)
        return;
    usedBytes += entry->byteCount();
    entry->counted = true;
}

void GImageCache::uncountLocked(GCachedImagePrivate* entry)
{
    if (!entry->counted)
        return;
    usedBytes -= entry->byteCount();
    entry->counted = false;
}

qint64 GImageCache::limit() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return limitBytes;
}

void GImageCache::setLimit(qint64 bytes)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        limitBytes = bytes;
    }
    // Called after the lock is released, because makeRoom takes it itself. A lowered limit evicts
    // at once and may throw Error 54.
    makeRoom(0);
}

qint64 GImageCache::used() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return usedBytes;
}

int GImageCache::entryCount() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return entries;
}

bool GImageCache::isInMemory(const GCachedImagePrivate* entry) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // An evicted entry reports false although its pixels remain until the swap file is written.
    return entry->state == GCachedImagePrivate::State::Resident;
}

QString GImageCache::swapFolder() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return swapDir ? swapDir->path() : QString();
}

quint64 GImageCache::swapOutCount() const
{
    std::unique_lock<std::mutex> lock(mutex);
    // Counts each time pixels were dropped, including evictions that reuse an earlier file;
    // swapWrites counts only files written.
    return swapOuts;
}

quint64 GImageCache::swapWriteCount() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return swapWrites;
}

quint64 GImageCache::swapInCount() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return swapIns;
}
