#pragma once

#include <QMap>
#include <QString>

// Extension (lower case, no dot) -> description of every file type that counts as a
// sprite source: what the image library can read, plus Flash movies.
QMap<QString, QString> readableImageExtensions();
