/*
 * Gathers a data file's text in memory, encodes it as UTF-8 and turns a failed atomic write into
 * an Error.
 */
#include "DataFileContent.h"

#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"

void DataFileContent::appendLine(const QString& line)
{
    m_text += line;
    m_text += QLatin1Char('\n');
}

void DataFileContent::save(const QString& fileName, const QString& failureMessage) const
{
    save(fileName, m_text.toUtf8(), failureMessage);
}

void DataFileContent::save(const QString& fileName, const QByteArray& bytes, const QString& failureMessage)
{
    QString reason;
    // The reason is appended after arg(), so a "%1" inside it is left alone.
    if (!AtomicFileWriter::write(fileName, bytes, &reason))
        throw Error(11, failureMessage.arg(fileName) + QStringLiteral(": ") + reason);
}
