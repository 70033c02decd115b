#pragma once

#include "SpriteTreeVisitor.h"

#include <QList>

// Collects the image files to load (each reads its file again only when it changed).
class LoadSpriteVisitor : public SpriteTreeVisitor
{
public:
    using SpriteTreeVisitor::visit;
    void visit(SpriteFileNode* node) override { nodes.append(node); }

    QList<SpriteFileNode*> nodes;
};
