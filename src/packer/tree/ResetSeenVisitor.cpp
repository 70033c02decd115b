/*
 * Sets the seen flag of leaves and branches to false, so that a rescan can mark what it still
 * finds.
 */
#include "ResetSeenVisitor.h"

#include "SpriteBranchNode.h"

void ResetSeenVisitor::visit(SpriteTreeNode* node)
{
    node->setSeen(false);
}

void ResetSeenVisitor::visit(SpriteBranchNode* node)
{
    SpriteTreeVisitor::visit(node);
    node->setSeen(false);
}
