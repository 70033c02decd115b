#include "FileData.h"

#include <QFileInfo>

class FileData::Record : public QSharedData
{
public:
    // False until update() first reads the file: that first read always finds a change,
    // even for a missing file, whose size and times read as those of a new record.
    bool read = false;
    qint64 fileSize = -1;
    QDateTime lastModified;
    QDateTime created;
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
    return d->lastModified;
}

QDateTime FileData::created() const
{
    return d->created;
}

bool FileData::update()
{
    const QFileInfo info(d->absoluteFileName);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    const bool changed = !d->read || modified != d->lastModified || size != d->fileSize;
    d->read = true;
    d->fileSize = size;
    d->lastModified = modified;
    d->created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    return changed;
}

void FileData::forget()
{
    d->read = false;
    d->fileSize = -1;
    d->lastModified = QDateTime();
    d->created = QDateTime();
}

QString FileData::key() const
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(d->absoluteFileName)
        .arg(d->fileSize)
        .arg(d->lastModified.toString(Qt::TextDate), d->created.toString(Qt::TextDate));
}
