#pragma once

#include <QByteArray>
#include <QString>

// The text of a data file, collected in memory and written in one go as UTF-8 with
// line feeds: a failed write never leaves half a file behind, and the bytes do not
// depend on the user's locale.
class DataFileContent
{
public:
    void append(const QString& text) { m_text += text; }
    void appendLine(const QString& line = QString());
    const QString& text() const { return m_text; }

    // Replaces fileName's content atomically. Throws Error 11 with failureMessage, its
    // %1 replaced by fileName, followed by ": " and the reason, when the file cannot be
    // written.
    void save(const QString& fileName, const QString& failureMessage) const;
    static void save(const QString& fileName, const QByteArray& bytes, const QString& failureMessage);

private:
    QString m_text;
};
