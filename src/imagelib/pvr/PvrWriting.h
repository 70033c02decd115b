#pragma once

#include "PvrPixelFormat.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>

namespace UniversalImageLoader {

using PvrOptions = QHash<QString, QVariant>;

// Writers of legacy PVR files. Options: "pixelformat" (the 64-bit pixel id, default 8-bit
// RGBA), "flipped" (rows stored from the bottom up, flagged in the header) and
// "premultipliedAlpha" (the colours are premultiplied; PVRTC then keeps transparent pixels
// black - the legacy header has no field for it).

PvrPixelFormat pixelFormatFromOptions(const PvrOptions& options);

// The whole legacy PVR file: 52-byte header and the first surface. Empty when the pixel id
// has no legacy type or the image cannot be converted to it.
QByteArray buildLegacyPVR(const QImage& image, const PvrOptions& options);

// Writes the image; the container follows the name's ending in any letter case (".pvr" and
// ".pvrtc" plain, ".pvr.ccz", ".pvr.gz"). The whole file is built first and replaces the
// previous file only once it is completely written. False for other endings, when there is
// nothing to write, or when writing fails.
bool savePVR(const QString& fileName, const QImage& image, const PvrOptions& options);

} // namespace UniversalImageLoader
