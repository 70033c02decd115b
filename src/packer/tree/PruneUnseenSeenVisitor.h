#pragma once

#include "SpriteTreeVisitor.h"

#include <QList>

// Unlinks every child that the last rebuild did not meet. The unlinked nodes are
// handed to the caller, which decides when to free them.
class PruneUnseenSeenVisitor : public SpriteTreeVisitor
{
public:
    using SpriteTreeVisitor::visit;
    void visit(SpriteBranchNode* node) override;

    QList<SpriteTreeNode*> pruned;
};
