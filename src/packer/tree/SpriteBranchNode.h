#pragma once

#include "SpriteTreeNode.h"

#include <QList>

// A node with children, which it owns: the root, folders and Flash movies.
class SpriteBranchNode : public SpriteTreeNode
{
public:
    using SpriteTreeNode::SpriteTreeNode;
    ~SpriteBranchNode() override;

    void accept(SpriteTreeVisitor* visitor) override;

    int childCount() const { return m_children.size(); }
    QList<SpriteTreeNode*> children() const { return m_children; }
    // Appends the node and takes ownership of it.
    void appendChild(SpriteTreeNode* node);
    // Unlinks every occurrence of the node; the caller decides what becomes of it.
    void removeChild(SpriteTreeNode* node);
    // The first child whose display name is exactly this text, or null.
    SpriteTreeNode* findChild(const QString& displayName) const;

protected:
    QList<SpriteTreeNode*> m_children;
};
