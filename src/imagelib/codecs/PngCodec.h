#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace UniversalImageLoader {

// Reads a PNG file into a 32-bit image (Format_ARGB32, or Format_RGB32 when the file has
// no transparency): most files directly (PngDirectDecoder), all others with libpng. The
// pixel values are those Qt's own PNG reader gives: palettes and grey levels expanded,
// 16-bit samples rounded to 8 bits, no gamma applied. Unlike Qt's reader it never prints
// libpng's messages: a failure returns false and puts libpng's own words (or a refused
// size) into *reason, for the message that names the file.
// Images above Image::MaxPixels are refused before anything is allocated for them.
bool decodePNG(const QByteArray& data, QImage* image, QString* reason);
bool loadPNG(const QString& fileName, QImage* image, QString* reason);

} // namespace UniversalImageLoader
