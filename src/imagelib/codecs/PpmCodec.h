#pragma once

#include "Image.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <memory>

namespace UniversalImageLoader {

// The two flavours of a portable pixmap.
enum PPM_Format {
    PPM_Binary = 0, // "P6"
    PPM_Ascii = 1,  // "P3"
};

// Reads P3 and P6 files with a maxval up to 255 (smaller ones are scaled to 0-255) into an
// RGB image; flavour, when given, receives the flavour read. Null when the file is broken:
// a header or pixel data that ends early, a size outside the accepted range, a sample
// above maxval, or another magic.
std::unique_ptr<Image> loadPPM(const QString& fileName, PPM_Format* flavour = nullptr);
std::unique_ptr<Image> decodePPM(const QByteArray& data, PPM_Format* flavour = nullptr);

// Writes the image's red, green and blue with maxval 255; alpha is dropped. False for an
// empty image, an unknown flavour or a failed write.
bool savePPM(const QString& fileName, const Image& image, PPM_Format flavour);
QByteArray encodePPM(const Image& image, PPM_Format flavour);

} // namespace UniversalImageLoader

Q_DECLARE_METATYPE(UniversalImageLoader::PPM_Format)
