#pragma once

#include "SpriteImageNode.h"

// One frame of a Flash movie.
class SpriteReferenceNodeFlash : public SpriteImageNode
{
public:
    using SpriteImageNode::SpriteImageNode;

    void accept(SpriteTreeVisitor* visitor) override;
};
