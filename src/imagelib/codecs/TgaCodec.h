#pragma once

#include "Image.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace UniversalImageLoader {

// Truevision TGA. Reads colour-mapped, true-colour and grey images (types 1, 2, 3 and their
// run-length forms 9, 10, 11) with 8, 15, 16, 24 or 32 bits per pixel and any origin.
// Writes uncompressed true colour with top-left origin: 32 bits when the image is ARGB,
// else 24. Null or false (or an empty array) when the data is broken or the size refused.
std::unique_ptr<Image> loadTGA(const QString& fileName);
std::unique_ptr<Image> decodeTGA(const QByteArray& data);
bool saveTGA(const QString& fileName, const Image& image);
QByteArray encodeTGA(const Image& image);

} // namespace UniversalImageLoader
