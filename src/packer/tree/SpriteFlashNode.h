#pragma once

#include "SpriteBranchNode.h"

// A Flash movie; its children are the movie's frames.
class SpriteFlashNode : public SpriteBranchNode
{
public:
    using SpriteBranchNode::SpriteBranchNode;

    void accept(SpriteTreeVisitor* visitor) override;
    void setSeen(bool seen) override;
    QImage icon() const override;

    // Brings the number of frames to count (-1 and 0 remove them all).
    void resizeFrames(int count);
};
