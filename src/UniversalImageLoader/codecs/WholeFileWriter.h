#pragma once

#include <QByteArray>
#include <QString>

namespace UniversalImageLoader {

// Writes bytes as the whole content of a file. The previous file is replaced only when every
// byte was written, so a failure leaves it as it was. True on success.
bool writeWholeFile(const QString& fileName, const QByteArray& bytes);

} // namespace UniversalImageLoader
