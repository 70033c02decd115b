#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's contents all at once: the data goes to a temporary file beside it,
// which takes the file's place only when every byte reached the disk. A failed write
// leaves the previous file untouched.
class AtomicFileWriter
{
public:
    // Returns false and sets errorMessage when the file could not be written.
    static bool write(const QString& fileName, const QByteArray& data, QString* errorMessage = nullptr);

    // Writes a file that must not exist yet, with the same checks; never replaces a file,
    // also not one that appears while this one is written. The new file is readable by
    // its owner only.
    static bool writeNew(const QString& fileName, const QByteArray& data, QString* errorMessage = nullptr);
};
