#include "DataFileOutput.h"

#include "PackedSprite.h"
#include "gtools/lib/core/AtomicFileWriter.h"
#include "gtools/lib/core/Error.h"
#include "settings/Settings.h"

void writeDataFile(const QString& fileName, const QString& kind, const QByteArray& bytes)
{
    if (!AtomicFileWriter::write(fileName, bytes))
        throw Error(11, QStringLiteral("Failed to write %1 file %2").arg(kind, fileName));
}

QString spriteKey(const PackedSprite& sprite, const Settings* settings)
{
    return settings->trimSpriteNames() ? sprite.trimmedName() : sprite.name();
}
