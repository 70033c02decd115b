#include "AtomicFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

bool AtomicFileWriter::write(const QString& fileName, const QByteArray& data, QString* errorMessage)
{
    QSaveFile file(fileName);
    const auto fail = [&file, errorMessage](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason.isEmpty() ? file.errorString() : reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(QString());
    if (file.write(data) != data.size() || !file.flush())
        return fail(QString());
    // A full disk or a file-size limit can cut a write short without the device
    // reporting it; the size on disk tells.
    if (file.size() != data.size())
        return fail(QStringLiteral("only %1 of %2 bytes could be written").arg(file.size()).arg(data.size()));
    if (!file.commit())
        return fail(QString());
    return true;
}

bool AtomicFileWriter::writeNew(const QString& fileName, const QByteArray& data, QString* errorMessage)
{
    const QFileInfo target(fileName);
    const auto fail = [errorMessage](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    if (target.exists() || target.isSymLink())
        return fail(QStringLiteral("the file already exists"));
    QTemporaryFile file(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!file.open())
        return fail(file.errorString());
    if (file.write(data) != data.size() || !file.flush())
        return fail(file.errorString());
    if (file.size() != data.size())
        return fail(QStringLiteral("only %1 of %2 bytes could be written").arg(file.size()).arg(data.size()));
    if (::fsync(file.handle()) != 0)
        return fail(qt_error_string(errno));
    // Renaming a temporary file refuses to replace an existing one.
    if (!file.rename(target.absoluteFilePath()))
        return fail(QFileInfo::exists(target.absoluteFilePath()) ? QStringLiteral("the file already exists") : file.errorString());
    file.setAutoRemove(false);
    return true;
}
