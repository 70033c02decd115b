#pragma once

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QString>

// The identity of an input file. A shared handle: copies see the same record.
class FileData
{
public:
    FileData();
    explicit FileData(const QString& absoluteFileName);
    virtual ~FileData();
    FileData(const FileData&);
    FileData& operator=(const FileData&);

    const QString& absoluteFileName() const;
    qint64 fileSize() const;
    QDateTime lastModified() const;
    QDateTime created() const;

    // Reads the file's size and times; true when size or modification time changed.
    bool update();
    // "name|size|modified|created": identifies one version of the file.
    QString key() const;

private:
    class Record;
    QExplicitlySharedDataPointer<Record> d;
};
