/*
 * Supplies the default walk: leaf overloads hand the node on to its base type until the empty
 * general one is reached, and branch overloads visit the children.
 */
#include "SpriteTreeVisitor.h"

#include "SpriteFileNode.h"
#include "SpriteFlashNode.h"
#include "SpriteFolderNode.h"
#include "SpriteReferenceNodeFlash.h"

void SpriteTreeVisitor::visit(SpriteTreeNode*)
{
}

void SpriteTreeVisitor::visit(SpriteImageNode* node)
{
    // The cast selects the more general overload; without it this call would recurse into itself.
    visit(static_cast<SpriteTreeNode*>(node));
}

void SpriteTreeVisitor::visit(SpriteFileNode* node)
{
    visit(static_cast<SpriteImageNode*>(node));
}

void SpriteTreeVisitor::visit(SpriteReferenceNodeFlash* node)
{
    visit(static_cast<SpriteImageNode*>(node));
}

void SpriteTreeVisitor::visit(SpriteBranchNode* node)
{
    const QList<SpriteTreeNode*> children = node->children();
    for (SpriteTreeNode* child : children)
        child->accept(this);
}

void SpriteTreeVisitor::visit(SpriteFolderNode* node)
{
    visit(static_cast<SpriteBranchNode*>(node));
}

void SpriteTreeVisitor::visit(SpriteFlashNode* node)
{
    visit(static_cast<SpriteBranchNode*>(node));
}
