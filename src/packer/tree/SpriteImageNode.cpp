#include "SpriteImageNode.h"

#include <QPainter>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<quint64> nextNodeId{1};
}

SpriteImageNode::SpriteImageNode(const QString& name, const QString& displayName, const FileData& fileData)
    : SpriteTreeNode(name, displayName, fileData)
    , m_nodeId(nextNodeId.fetch_add(1))
{
}

void SpriteImageNode::setImage(QImage image)
{
    const bool mayHaveClearPixels = image.hasAlphaChannel();
    toArgb32(image);
    if (mayHaveClearPixels)
        clearTransparentPixels(image);
    m_image.setImage(image);
    setChanged(true);
    m_icon = QImage();
}

// Opaque 32-bit pixels become ARGB32 where they are: a conversion copies every image that
// does not own its buffer, as decoded files are handed over.
void SpriteImageNode::toArgb32(QImage& image)
{
    if (image.format() == QImage::Format_ARGB32)
        return;
    if (image.format() != QImage::Format_RGB32 || !image.reinterpretAsFormat(QImage::Format_ARGB32)) {
        image.convertTo(QImage::Format_ARGB32);
        return;
    }
    // The format promises an opaque top byte; the conversion would not rely on it.
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] |= 0xff000000u;
    }
}

void SpriteImageNode::clearTransparentPixels(QImage& image)
{
    // Rows are read first and written only where a pixel needs it, so that an image still
    // shared with the caller is copied only when it has to change.
    const auto needsClearing = [](QRgb pixel) { return qAlpha(pixel) == 0 && pixel != 0; };
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::none_of(row, row + width, needsClearing))
            continue;
        auto* writable = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(writable[x]) == 0)
                writable[x] = 0;
        }
    }
}

QImage SpriteImageNode::icon() const
{
    if (!m_icon.isNull())
        return m_icon;
    QImage icon(24, 24, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QImage image = m_image.image();
    if (!image.isNull()) {
        const QImage scaled = image.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&icon);
        painter.drawImage(12 - scaled.width() / 2, 12 - scaled.height() / 2, scaled);
    }
    m_icon = icon;
    return m_icon;
}
