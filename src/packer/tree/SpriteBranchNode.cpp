/*
 * Keeps an owned list of children and a lookup by display name that is built on the first search.
 * Appending extends a built index, while removal discards it.
 */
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
    if (m_indexed)
        index(node);
}

void SpriteBranchNode::removeChild(SpriteTreeNode* node)
{
    m_children.removeAll(node);
    // The removed node may have hidden a later child of the same name, so the index is rebuilt
    // from the list.
    childrenChanged();
}

// Fills the index despite being const, so concurrent first searches need a lock outside.
SpriteTreeNode* SpriteBranchNode::findChild(const QString& displayName) const
{
    if (!m_indexed) {
        for (SpriteTreeNode* child : m_children)
            index(child);
        m_indexed = true;
    }
    return m_firstChildByName.value(displayName, nullptr);
}

void SpriteBranchNode::childrenChanged()
{
    m_firstChildByName.clear();
    m_indexed = false;
}

void SpriteBranchNode::index(SpriteTreeNode* child) const
{
    if (!m_firstChildByName.contains(child->displayName()))
        m_firstChildByName.insert(child->displayName(), child);
}
