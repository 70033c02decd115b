#pragma once

#include "SpriteTreeVisitor.h"

#include <QList>

// Collects the image leaves (files and frames) in walk order.
class SpriteCollectVisitor : public SpriteTreeVisitor
{
public:
    using SpriteTreeVisitor::visit;
    void visit(SpriteImageNode* node) override { nodes.append(node); }

    QList<SpriteImageNode*> nodes;
};
