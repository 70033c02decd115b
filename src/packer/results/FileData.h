#pragma once

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QString>

#include <tuple>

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

    // Reads the file's size and times; true on the first call (a missing file included) and
    // when size or modification time changed since the previous one.
    bool update();
    // Forgets what update() read, as if the record were new: the next update() of an
    // existing file reports a change.
    void forget();
    // "name|size|modified|created": identifies one version of the file.
    QString key() const;

    // What key() identifies, as values that compare without building text.
    struct Version
    {
        QString file;
        qint64 size;
        qint64 modified;
        qint64 created;

        // Numbers first: most versions differ in them, and comparing them is cheap.
        std::tuple<const qint64&, const qint64&, const qint64&, const QString&> tied() const
        {
            return std::tie(size, modified, created, file);
        }
        bool operator==(const Version& other) const { return tied() == other.tied(); }
        bool operator<(const Version& other) const { return tied() < other.tied(); }
    };
    Version version() const;

private:
    class Record;
    QExplicitlySharedDataPointer<Record> d;
};

Q_DECLARE_METATYPE(FileData)
