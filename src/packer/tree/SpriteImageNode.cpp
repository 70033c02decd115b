#include "SpriteImageNode.h"

#include <QPainter>

#include <atomic>

namespace {
std::atomic<quint64> nextNodeId{1};
}

SpriteImageNode::SpriteImageNode(const QString& name, const QString& displayName, const FileData& fileData)
    : SpriteTreeNode(name, displayName, fileData)
    , m_nodeId(nextNodeId.fetch_add(1))
{
}

void SpriteImageNode::setImage(const QImage& image)
{
    QImage converted = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < converted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(converted.scanLine(y));
        for (int x = 0; x < converted.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                line[x] = 0;
        }
    }
    m_image.setImage(converted);
    setChanged(true);
    m_icon = QImage();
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
