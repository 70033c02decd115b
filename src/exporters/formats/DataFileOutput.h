#pragma once

#include <QByteArray>
#include <QString>

// Replaces the data file with the given bytes in one step, so that a failed write leaves
// the previous file as it was. Throws Error 11 "Failed to write <kind> file <name>: <reason>".
void writeDataFile(const QString& fileName, const QString& kind, const QByteArray& bytes);
