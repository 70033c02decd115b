#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A file path as the settings keep it: absolute and clean in memory, relative to the
// project's directory on disk. The text is stored exactly as given.
class GFileName
{
public:
    GFileName() = default;
    GFileName(const QString& path) : m_path(path) {} // NOLINT: converts from text on purpose
    GFileName(const char* path) : m_path(QString::fromUtf8(path)) {} // NOLINT

    const QString& toString() const { return m_path; }
    operator QString() const { return m_path; } // NOLINT: converts to text on purpose
    bool isEmpty() const { return m_path.isEmpty(); }

    bool operator==(const GFileName& other) const { return m_path == other.m_path; }
    bool operator!=(const GFileName& other) const { return m_path != other.m_path; }

private:
    QString m_path;
};

// An ordered list of file names; duplicates are allowed and order is kept.
class GFileNameList : public QList<GFileName>
{
public:
    GFileNameList() = default;
    GFileNameList(const QList<GFileName>& list) : QList<GFileName>(list) {} // NOLINT
    explicit GFileNameList(const QStringList& paths);

    QStringList toStringList() const;
};

Q_DECLARE_METATYPE(GFileName)
Q_DECLARE_METATYPE(GFileNameList)
