#include "AtomicFileWriter.h"

#include <QSaveFile>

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
