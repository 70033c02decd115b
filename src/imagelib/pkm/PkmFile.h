#pragma once

#include "imagelib/codecs/Image.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace UniversalImageLoader {

// Writes the image as a PKM file (ETC1, alpha dropped). The file is replaced only when it was
// written completely; sides above 65532 pixels do not fit the header and fail.
bool savePKM(const QString& fileName, const Image& image);

// Reads a PKM file into an RGB image with alpha 255, or null when the file cannot be read,
// its header is not a valid ETC1 PKM header or its block data is incomplete.
std::unique_ptr<Image> loadPKM(const QString& fileName);
// The same from the device's current position.
std::unique_ptr<Image> readPKM(QIODevice* device);

} // namespace UniversalImageLoader
