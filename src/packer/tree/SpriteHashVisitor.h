#pragma once

#include "SpriteTreeVisitor.h"

#include <QString>

// Joins the file keys of the image leaves, one line each, in walk order.
class SpriteHashVisitor : public SpriteTreeVisitor
{
public:
    using SpriteTreeVisitor::visit;
    void visit(SpriteTreeNode* node) override;

    QString text;
};
