/*
 * Lets a writer produce a texture under a temporary path and then moves the bytes to the real
 * target. The caller checks that fileName() is not empty, has the writer fill that path, and calls
 * commit(). The reason for a failure is kept for errorString().
 */
#include "StagedTextureFile.h"

#include "settings/core/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StagedTextureFile::StagedTextureFile(const QString& targetFileName)
    : m_target(targetFileName)
    , m_folder(QDir::temp().filePath(QStringLiteral("atlasmith-texture-XXXXXX")))
{
    // Without a valid folder m_staged stays empty, which is how fileName() and commit() recognise
    // the failure.
    if (m_folder.isValid())
        m_staged = m_folder.filePath(QFileInfo(targetFileName).fileName());
    else
        m_error = QStringLiteral("cannot create a temporary folder: %1").arg(m_folder.errorString());
}

QString StagedTextureFile::fileName() const
{
    return m_staged;
}

QString StagedTextureFile::errorString() const
{
    return m_error;
}

// Returns false so that commit() can record the reason and leave in one statement.
bool StagedTextureFile::fail(const QString& reason)
{
    m_error = reason;
    return false;
}

bool StagedTextureFile::commit()
{
    if (m_staged.isEmpty())
        return false;
    QFile staged(m_staged);
    if (!staged.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the image writer did not create the file"));
    // Taken before reading, so that a short read shows up as a mismatch below.
    const qint64 stagedSize = staged.size();
    const QByteArray contents = staged.readAll();
    if (staged.error() != QFileDevice::NoError)
        return fail(staged.errorString());
    if (contents.isEmpty())
        return fail(QStringLiteral("the image writer left the file empty"));
    if (contents.size() != stagedSize)
        return fail(QStringLiteral("only %1 of %2 bytes of the staged copy could be read").arg(contents.size()).arg(stagedSize));
    // The same checked write as every other file: the size on disk is compared before the
    // copy takes the target's place.
    QString reason;
    if (!AtomicFileWriter::write(m_target, contents, &reason))
        return fail(reason);
    return true;
}
