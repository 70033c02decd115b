/*
 * Finds repeated names in one walk: a first holder is recorded and its warning cleared, then a
 * later holder sets the warning on both. The table is never emptied, so each walk needs a new
 * visitor.
 */
#include "MarkDuplicatedVisitor.h"

#include "SpriteImageNode.h"

void MarkDuplicatedVisitor::visit(SpriteImageNode* node)
{
    const auto found = m_byName.constFind(node->name());
    if (found != m_byName.constEnd()) {
        const QString message = QStringLiteral("Sprite name already in use");
        found.value()->setError(SpriteTreeNode::Warning, message);
        node->setError(SpriteTreeNode::Warning, message);
        return;
    }
    m_byName.insert(node->name(), node);
    node->clearError(SpriteTreeNode::Warning);
}
