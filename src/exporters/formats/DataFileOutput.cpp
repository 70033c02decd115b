/*
 * Adds the kind of file to the error message and delegates the saving to DataFileContent.
 */
#include "DataFileOutput.h"

#include "exporters/DataFileContent.h"

void writeDataFile(const QString& fileName, const QString& kind, const QByteArray& bytes)
{
    // The final "%1" is appended after arg(), which would otherwise replace it with the kind too.
    DataFileContent::save(fileName, bytes, QStringLiteral("Failed to write %1 file ").arg(kind) + QStringLiteral("%1"));
}
