#pragma once

#include "SpriteTreeNode.h"

#include <QHash>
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
    // For subclasses that change m_children themselves.
    void childrenChanged();

    QList<SpriteTreeNode*> m_children;

private:
    // Records the child unless an earlier one has its display name.
    void index(SpriteTreeNode* child) const;

    // The first child of each display name, built when a search first needs it: a folder
    // scan looks up every file it lists, which a walk through the children would make
    // quadratic in the number of files.
    mutable QHash<QString, SpriteTreeNode*> m_firstChildByName;
    mutable bool m_indexed = false;
};
