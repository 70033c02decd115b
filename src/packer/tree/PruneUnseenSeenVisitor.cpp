/*
 * Unlinks unseen children from the bottom up, so an unseen branch is stripped of its own unseen
 * children before it is collected itself.
 */
#include "PruneUnseenSeenVisitor.h"

#include "SpriteBranchNode.h"

void PruneUnseenSeenVisitor::visit(SpriteBranchNode* node)
{
    SpriteTreeVisitor::visit(node);
    // A copy of the list, because removeChild() changes the original.
    const QList<SpriteTreeNode*> children = node->children();
    for (SpriteTreeNode* child : children) {
        if (!child->isSeen()) {
            node->removeChild(child);
            pruned.append(child);
        }
    }
}
