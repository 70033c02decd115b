#include "FileData.h"

#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <limits>

namespace {

constexpr qint64 NoTime = std::numeric_limits<qint64>::min();

// A file's size and times in milliseconds since the epoch (NoTime where there is none).
struct FileStatus
{
    qint64 size = -1;
    qint64 modified = NoTime;
    qint64 created = NoTime; // birth, or else the last change of the metadata
};

QDateTime timeOf(qint64 milliseconds)
{
    return milliseconds == NoTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(milliseconds);
}

// Read with statx where there is one: QFileInfo hands times out in local time, and
// each conversion looks the time zone up under a process-wide lock, which made a sweep
// over a thousand unchanged sprites take about 40 ms.
FileStatus statusOf(const QString& fileName)
{
    FileStatus status;
#ifdef Q_OS_LINUX
    struct statx buffer {};
    const QByteArray path = QFile::encodeName(fileName);
    if (statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &buffer) == 0) {
        const auto milliseconds = [](const statx_timestamp& time) { return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000; };
        status.size = qint64(buffer.stx_size);
        status.modified = milliseconds(buffer.stx_mtime);
        status.created = milliseconds((buffer.stx_mask & STATX_BTIME) ? buffer.stx_btime : buffer.stx_ctime);
    }
    return status;
#else
    const auto millisecondsOf = [](const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : NoTime; };
    const QFileInfo info(fileName);
    if (!info.exists())
        return status;
    status.size = info.size();
    status.modified = millisecondsOf(info.lastModified());
    status.created = millisecondsOf(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime());
    return status;
#endif
}

} // namespace

class FileData::Record : public QSharedData
{
public:
    // False until update() first reads the file: that first read always finds a change,
    // even for a missing file, whose size and times read as those of a new record.
    bool read = false;
    qint64 fileSize = -1;
    qint64 lastModified = NoTime;
    qint64 created = NoTime;
    QString absoluteFileName;
};

FileData::FileData()
    : d(new Record)
{
}

FileData::FileData(const QString& absoluteFileName)
    : d(new Record)
{
    d->absoluteFileName = absoluteFileName;
}

FileData::~FileData() = default;
FileData::FileData(const FileData&) = default;
FileData& FileData::operator=(const FileData&) = default;

const QString& FileData::absoluteFileName() const
{
    return d->absoluteFileName;
}

qint64 FileData::fileSize() const
{
    return d->fileSize;
}

QDateTime FileData::lastModified() const
{
    return timeOf(d->lastModified);
}

QDateTime FileData::created() const
{
    return timeOf(d->created);
}

bool FileData::update()
{
    const FileStatus status = statusOf(d->absoluteFileName);
    const bool changed = !d->read || status.modified != d->lastModified || status.size != d->fileSize;
    d->read = true;
    d->fileSize = status.size;
    d->lastModified = status.modified;
    d->created = status.created;
    return changed;
}

void FileData::forget()
{
    d->read = false;
    d->fileSize = -1;
    d->lastModified = NoTime;
    d->created = NoTime;
}

FileData::Version FileData::version() const
{
    return Version{d->absoluteFileName, d->fileSize, d->lastModified, d->created};
}

QString FileData::key() const
{
    const QLatin1Char separator('|');
    const auto text = [](qint64 time) { return time == NoTime ? QString() : QString::number(time); };
    return d->absoluteFileName + separator + QString::number(d->fileSize) + separator + text(d->lastModified) + separator
        + text(d->created);
}
