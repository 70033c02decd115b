#pragma once

#include "imagelib/codecs/Image.h"

#include <QImage>

#include <memory>

namespace QtUniversalImageLoader {

// ARGB32 (not premultiplied) for an ARGB codec image, else RGB32 with alpha 255.
QImage toQImage(const UniversalImageLoader::Image& image);

// ARGB format when the QImage has an alpha channel, else RGB with alpha 255. The colours
// are those QImage::pixel reports, so a premultiplied image gives premultiplied colours.
std::unique_ptr<UniversalImageLoader::Image> fromQImage(const QImage& image);

} // namespace QtUniversalImageLoader
