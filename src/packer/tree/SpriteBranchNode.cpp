#include "SpriteBranchNode.h"

#include "SpriteTreeVisitor.h"

SpriteBranchNode::~SpriteBranchNode()
{
    qDeleteAll(m_children);
}

void SpriteBranchNode::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}

void SpriteBranchNode::appendChild(SpriteTreeNode* node)
{
    m_children.append(node);
}

void SpriteBranchNode::removeChild(SpriteTreeNode* node)
{
    m_children.removeAll(node);
}

SpriteTreeNode* SpriteBranchNode::findChild(const QString& displayName) const
{
    for (SpriteTreeNode* child : m_children) {
        if (child->displayName() == displayName)
            return child;
    }
    return nullptr;
}
