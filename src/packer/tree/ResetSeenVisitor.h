#pragma once

#include "SpriteTreeVisitor.h"

// Clears the seen flag of every node, children before their branch.
class ResetSeenVisitor : public SpriteTreeVisitor
{
public:
    using SpriteTreeVisitor::visit;
    void visit(SpriteTreeNode* node) override;
    void visit(SpriteBranchNode* node) override;
};
