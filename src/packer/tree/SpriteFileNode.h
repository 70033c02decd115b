#pragma once

#include "SpriteImageNode.h"

// An image file of the project.
class SpriteFileNode : public SpriteImageNode
{
public:
    using SpriteImageNode::SpriteImageNode;

    void accept(SpriteTreeVisitor* visitor) override;
    // Reads the file again when its size or modification time changed.
    virtual void load();
};
