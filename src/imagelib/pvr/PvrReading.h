#pragma once

#include "PvrContainers.h"
#include "imagelib/codecs/Image.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace UniversalImageLoader {

// Readers of PVR files. Every reader checks the header before it allocates anything and reads
// or inflates no more than the header's first surface needs, so broken or hostile files give
// null, never a crash or an allocation the header alone asked for.

// By the name's ending in any letter case: ".pvr" and ".pvrtc" plain, ".pvr.ccz", ".pvr.gz".
std::unique_ptr<Image> loadPVR(const QString& fileName);

// Reads from the device's current position: a plain PVR file (version 2 or 3), a ccz
// container holding one, or a gzip stream of a legacy (version 2) file.
std::unique_ptr<Image> readPVR(QIODevice* device, PvrContainers::Kind container);

// A plain PVR file, version 2 or 3.
std::unique_ptr<Image> readPVRFile(const QString& fileName);
// A ccz container holding a PVR file of version 2 or 3.
std::unique_ptr<Image> readPVRCCZFile(const QString& fileName);
// A gzip file holding a legacy (version 2) PVR file.
std::unique_ptr<Image> readPVRGZFile(const QString& fileName);

// Decodes the first surface of a whole PVR file held in memory; legacy files stored upside
// down come back upright.
std::unique_ptr<Image> pvrDataToImage(const QByteArray& bytes);

} // namespace UniversalImageLoader
