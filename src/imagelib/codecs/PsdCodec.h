#pragma once

#include "Image.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace UniversalImageLoader {

// The merged composite image of a Photoshop file: 8-bit RGB with an optional fourth channel
// taken as alpha, stored raw or PackBits-compressed. The colours are returned as stored.
// Null when the file is broken, of another kind, or its size is refused.
std::unique_ptr<Image> loadPSD(const QString& fileName);
std::unique_ptr<Image> decodePSD(const QByteArray& data);

} // namespace UniversalImageLoader
