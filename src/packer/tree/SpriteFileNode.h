#pragma once

#include "SpriteImageNode.h"

// An image file of the project.
class SpriteFileNode : public SpriteImageNode
{
public:
    using SpriteImageNode::SpriteImageNode;

    void accept(SpriteTreeVisitor* visitor) override;
    // Reads the file's size and modification time; true when the image must be read
    // (again), false when it is up to date.
    bool refreshFileStatus();
    // Reads the image from the file.
    void readImage();
};
