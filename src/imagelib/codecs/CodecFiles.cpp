#include "CodecFiles.h"

#include <QFile>
#include <QSaveFile>

namespace UniversalImageLoader {

bool readCodecFile(const QString& fileName, QByteArray* data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxCodecFileSize)
        return false;
    *data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool writeCodecFile(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace UniversalImageLoader
