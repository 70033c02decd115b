#pragma once

#include "Image.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace UniversalImageLoader {

// Reads a stripped RGB TIFF with three or four samples per pixel (the fourth is alpha) of
// 8, 16 or 32 bits (unsigned or, at 32 bits, float). compression, when given, receives the
// file's compression code. Null when the file is broken or of another kind.
std::unique_ptr<Image> loadTIFF(const QString& fileName, quint16* compression = nullptr);
std::unique_ptr<Image> decodeTIFF(const QByteArray& data, quint16* compression = nullptr);

// Writes 32-bit float samples (channel / 255): RGB for an RGB image, RGB with an unassociated
// alpha sample for an ARGB one, with the given TIFF compression code (1 is none).
bool saveTIFF(const QString& fileName, const Image& image, quint16 compression);

} // namespace UniversalImageLoader
