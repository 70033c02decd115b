#pragma once

#include "imagelib/imagecache/GCachedImage.h"
#include "SpriteTreeNode.h"

// A leaf that holds one sprite image: an image file or a movie frame.
class SpriteImageNode : public SpriteTreeNode
{
public:
    SpriteImageNode(const QString& name, const QString& displayName, const FileData& fileData);

    QImage icon() const override;

    // A number no other node of the process has; sprites are matched to leaves by it.
    quint64 nodeId() const { return m_nodeId; }
    GCachedImage image() const { return m_image; }
    // Stores the image as 32-bit ARGB with every fully transparent pixel set to 0, and
    // marks the node changed.
    void setImage(QImage image);

private:
    static void toArgb32(QImage& image);
    static void clearTransparentPixels(QImage& image);

    quint64 m_nodeId;
    GCachedImage m_image;
    mutable QImage m_icon;
};
